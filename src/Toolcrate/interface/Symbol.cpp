// SPDX-License-Identifier: GPL-3.0-or-later
#include "Symbol.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace Toolcrate::Symbol
{

namespace
{

const QHash<QString, QStringList>& table()
{
    static const QHash<QString, QStringList> names{
        {u"trash"_s, {u"user-trash-symbolic"_s, u"edit-delete"_s, u"user-trash"_s}},
        {u"arrow.up.arrow.down"_s, {u"view-sort-symbolic"_s, u"view-sort"_s, u"object-flip-vertical"_s}},
        {u"doc.on.doc"_s, {u"edit-copy-symbolic"_s, u"edit-copy"_s}},
        {u"doc.plaintext"_s, {u"text-x-generic-symbolic"_s, u"text-x-generic"_s}},
        {u"photo"_s, {u"image-x-generic-symbolic"_s, u"image-x-generic"_s}},
        {u"xmark"_s, {u"window-close-symbolic"_s, u"window-close"_s}},
        {u"pause.fill"_s, {u"media-playback-pause-symbolic"_s, u"media-playback-pause"_s}},
        {u"play.fill"_s, {u"media-playback-start-symbolic"_s, u"media-playback-start"_s}},
        {u"rectangle.stack"_s, {u"view-list-symbolic"_s, u"view-list-details"_s, u"view-list"_s}},
        {u"text.viewfinder"_s, {u"edit-find-symbolic"_s, u"edit-find"_s}},
        {u"person"_s, {u"avatar-default-symbolic"_s, u"user-identity"_s, u"user-info"_s}},
        {u"wrench.fill"_s, {u"preferences-system-symbolic"_s, u"configure"_s, u"preferences-system"_s}},
        {u"macwindow"_s, {u"window-symbolic"_s, u"window"_s, u"window-new"_s}},
        {u"power"_s, {u"system-shutdown-symbolic"_s, u"application-exit"_s, u"system-shutdown"_s}},
        {u"doc.on.doc.fill"_s, {u"edit-copy-symbolic"_s, u"edit-copy"_s}},
        {u"doc.on.clipboard.fill"_s, {u"edit-paste-symbolic"_s, u"edit-paste"_s}},
        {u"lock.fill"_s, {u"changes-prevent-symbolic"_s, u"object-locked"_s, u"lock"_s}},
        {u"lock.open.fill"_s, {u"changes-allow-symbolic"_s, u"object-unlocked"_s, u"unlock"_s}},
        {u"arrow.clockwise.circle"_s, {u"view-refresh-symbolic"_s, u"view-refresh"_s}},
        {u"camera.on.rectangle.fill"_s, {u"camera-photo-symbolic"_s, u"camera-photo"_s}},
        {u"exclamationmark.triangle.fill"_s, {u"dialog-warning-symbolic"_s, u"dialog-warning"_s}},
        {u"envelope.open.fill"_s, {u"mail-read-symbolic"_s, u"mail-read"_s}},
        {u"wind"_s, {u"edit-clear-all-symbolic"_s, u"edit-clear-all"_s, u"edit-clear"_s}},
    };
    return names;
}

/// The number of a "N.circle" symbol, or -1.
int circledNumber(QStringView symbol)
{
    if (!symbol.endsWith(u".circle"))
        return -1;
    bool ok = false;
    const int number = symbol.chopped(7).toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

void drawCircledNumber(QPainter& painter, int number, QRectF bounds, const QColor& color)
{
    const qreal line = std::max<qreal>(1.0, bounds.width() / 14);
    painter.setPen(QPen(color, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(bounds.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(bounds.height() * (number >= 10 ? 0.42 : 0.55)));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(bounds, Qt::AlignCenter, QString::number(number));
}

QStyle::StandardPixmap standardFallback(QStringView symbol)
{
    if (symbol == u"trash")
        return QStyle::SP_TrashIcon;
    if (symbol == u"arrow.up.arrow.down")
        return QStyle::SP_BrowserReload;
    if (symbol == u"xmark")
        return QStyle::SP_DialogCloseButton;
    return QStyle::SP_FileIcon;
}

/// The style's icon, made when it is first drawn or measured: each one decodes a stack of pictures, and a menu
/// that has not been opened needs none of them.
class StandardIconEngine final : public QIconEngine
{
public:
    explicit StandardIconEngine(QStyle::StandardPixmap pixmap) : m_pixmap(pixmap) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    /// `size` comes in device pixels; the icon's own pixmap call takes logical ones and scales them again.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return made().pixmap(size / scale, scale, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        made().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        made().addFile(fileName, size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    bool isNull() override { return made().isNull(); }
    QString key() const override { return QStringLiteral("StandardIconEngine"); }
    QIconEngine* clone() const override { return new StandardIconEngine(*this); }

private:
    QIcon& made()
    {
        if (!m_icon)
            m_icon = QApplication::style()->standardIcon(m_pixmap);
        return *m_icon;
    }

    QStyle::StandardPixmap m_pixmap;
    std::optional<QIcon> m_icon;
};

} // namespace

QStringList themeNames(QStringView symbol)
{
    return table().value(symbol.toString());
}

QIcon icon(QStringView symbol)
{
    if (circledNumber(symbol) >= 0) {
        QIcon drawn;
        for (const int size : {16, 24, 32, 48})
            drawn.addPixmap(image(symbol, size, QApplication::palette().color(QPalette::WindowText)));
        return drawn;
    }
    for (const QString& name : themeNames(symbol)) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon(new StandardIconEngine(standardFallback(symbol)));
}

QPixmap image(QStringView symbol, int size, const QColor& color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, size, size);
    if (const int number = circledNumber(symbol); number >= 0) {
        drawCircledNumber(painter, number, bounds, color);
        return pixmap;
    }
    // Theme icons come in their own colours; paint the colour over the opaque parts only.
    painter.drawPixmap(bounds.toRect(), icon(symbol).pixmap(QSize(size, size), devicePixelRatio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(bounds, color);
    return pixmap;
}

} // namespace Toolcrate::Symbol
