// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

// Pictures the text recognition and barcode tests read.

/// Black lines of large type on white, or on a transparent ground when `isTransparent`.
inline QImage textImage(const QStringList& lines, bool isTransparent = false)
{
    QImage image(900, 110 * lines.size() + 40, QImage::Format_ARGB32);
    image.fill(isTransparent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(56);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(30, 90 + 110 * i, lines[i]);
    return image;
}

/// A QR code of `text` drawn by ZXing's own writer, `side` pixels square, black on white.
inline QImage qrImage(const QString& text, int side)
{
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(2).encode(text.toStdString(), side, side);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    }
    return image;
}
