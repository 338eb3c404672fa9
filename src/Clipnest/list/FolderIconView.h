// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace Clipnest
{

struct Folder;

/// A collection's icon: its symbol tinted in one colour, fitted into a square of `size` pixels and centred.
/// A symbol that no icon theme draws shows the folder symbol instead, so an icon never comes out empty; the
/// symbol is only ever a key of the kit's symbol table, never a file name. Main thread only.
class FolderIconView : public QWidget
{
    Q_OBJECT

public:
    FolderIconView(QString symbol, QColor color, int size, QWidget* parent = nullptr);
    /// The icon of `folder`: the symbol its stored icon name maps to, in its colour (green for an unknown one).
    static FolderIconView* of(const Folder& folder, int size, QWidget* parent = nullptr);

    /// The symbol actually drawn for `symbol`.
    static QString drawnSymbol(const QString& symbol);
    /// The icon as a picture, for painters that draw no widgets (list cells, the sidebar).
    static QPixmap pixmap(const QString& symbol, const QColor& color, int size, qreal devicePixelRatio = 1.0);

    const QString& symbol() const { return m_symbol; }
    const QColor& color() const { return m_color; }
    void setSymbol(const QString& symbol);
    void setColor(const QColor& color);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
    int m_size;
};

} // namespace Clipnest
