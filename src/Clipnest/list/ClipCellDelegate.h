// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/LayoutMetrics.h"
#include "Clipnest/model/Folder.h"

#include <QCache>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace Clipnest
{

struct ClipboardItem;

/// Draws every clip cell of a list: a rounded box with a header (source icon, number badge, date or name,
/// collection icon), the content of the clip's kind, in the square displays a footer (kind and info text), and
/// at the bottom right the lock and, on a selected cell, the menu button. One painter per kind; no widget per
/// cell, so a list of any length costs only its visible rows. Texts come from the stored preview, never the
/// clip's full text. Main thread only.
class ClipCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ClipCellDelegate(ListDisplay display, QObject* parent = nullptr);

    ListDisplay display() const { return m_display; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// The size of a clip's cell in the vertical display: the header, the content by kind (a text's measured
    /// preview between 10 and 100 high, plus 10) and the padding.
    static QSize estimatedSize(const ClipboardItem& item, const QFont& bodyFont);
    /// The side of the pictures decoded for a cell's content, in device-independent pixels.
    static QSize pictureSize(ListDisplay display);
    /// Where the menu button of the cell drawn in `cellRect` sits.
    QRect menuButtonRect(const QRect& cellRect) const;

    /// The collections a cell looks its clip's up in; without, cells show no collection icon.
    void setFolders(std::function<std::vector<Folder>()> folders) { m_folders = std::move(folders); }
    /// Whether the first nine cells carry the number of the key that acts on them.
    void setShowsNumbers(bool shows) { m_showsNumbers = shows; }
    bool showsNumbers() const { return m_showsNumbers; }
    /// Whether a selected cell shows its menu button.
    void setShowsMenuButton(bool shows) { m_showsMenuButton = shows; }
    bool showsMenuButton() const { return m_showsMenuButton; }
    /// The width of a grid cell, at least the square's side, so whole columns fill the view; ignored by the
    /// other displays.
    void setGridCellWidth(int width);
    int gridCellWidth() const { return m_gridCellWidth; }
    /// Keeps each drawn square cell as a picture of at most `bytes` in all, so a scrolled list only copies
    /// the cells it showed before; 0 draws every cell anew.
    void setCellCacheLimit(qint64 bytes);
    /// The kept pictures of these clips are out of date.
    void forget(const QList<QUuid>& ids);
    /// How many cell pictures are kept.
    qsizetype keptCellCount() const { return m_drawn.count(); }

private:
    struct Drawn
    {
        QPixmap pixmap;
        QString state;
    };
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QString drawnState(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    ListDisplay m_display;
    std::optional<Folder> folderOf(const ClipboardItem& item) const;

    std::function<std::vector<Folder>()> m_folders;
    bool m_showsNumbers = false;
    bool m_showsMenuButton = true;
    int m_gridCellWidth = LayoutMetrics::itemWidth;
    mutable QCache<QUuid, Drawn> m_drawn;
    // Measuring a preview is the costly part of laying out the vertical list; a preview keeps its height.
    mutable QHash<QString, int> m_textHeights;
};

} // namespace Clipnest
