// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileListView.h"

#include "Clipnest/enrichment/IconService.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"
#include "Toolcrate/interface/TextStyle.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QStyledItemDelegate>

namespace Clipnest
{

namespace
{

// Lists files as painted rows, using a flat model and a delegate that the view's constructor
// creates and parents to the view. While painting, the delegate pulls a row's name, path and icon
// out of the model through `data`, the two texts under custom roles. The view's text accessors
// read those same roles, so they return the strings before the delegate shortens them to fit. The
// model counts icon requests as they arrive, and the view reads that count back.
enum Role
{
    nameRole = Qt::UserRole + 1,
    pathRole,
};

// The list is fixed at construction, so the model never has to signal inserted, removed or changed
// rows.
class FilesModel : public QAbstractListModel
{
public:
    FilesModel(QList<QUrl> urls, IconService* icons, QObject* parent)
        : QAbstractListModel(parent), m_urls(std::move(urls)), m_icons(icons)
    {}

    // Only the invalid root index has rows; a valid parent reports 0, which keeps the list flat.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_urls.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_urls.size())
            return {};
        const QUrl& url = m_urls[index.row()];
        switch (role) {
        case nameRole:
        case Qt::DisplayRole:
            return url.fileName();
        case pathRole:
        case Qt::ToolTipRole:
            // A URL that is not local has no path on disk, and `toLocalFile` would give an empty
            // string for it.
            return url.isLocalFile() ? url.toLocalFile() : url.toDisplayString();
        case Qt::DecorationRole:
            // Counts requests, not distinct files: painting the same row twice adds 2, and a
            // missing icon service does not stop the count. The counter is mutable because `data`
            // is const.
            ++m_lookups;
            return m_icons ? m_icons->fileIcon(url) : QIcon();
        default:
            return {};
        }
    }

    int lookups() const { return m_lookups; }

private:
    QList<QUrl> m_urls;
    IconService* m_icons;
    mutable int m_lookups = 0;
};

class FileRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QFont captionFont(const QFont& base)
    {
        return Toolcrate::TextStyles::font(Toolcrate::TextStyle::caption, base);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        Q_UNUSED(index);
        // Two text lines with 2 pixels between them. With line heights of 17 and 14 this is 33,
        // which beats the icon's 24, so the row becomes 33 + 12 = 45 high.
        const int texts = option.fontMetrics.height() + QFontMetrics(captionFont(option.font)).height() + 2;
        return {option.rect.width(), std::max(FileListView::iconSide, texts) + FileListView::spacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Takes back the spacing that `sizeHint` added, half above and half below, so neighbouring
        // rows stand 12 pixels apart.
        const QRect row = option.rect.adjusted(0, FileListView::spacing / 2, 0, -FileListView::spacing / 2);
        const QRect iconRect(row.left(), row.center().y() - FileListView::iconSide / 2, FileListView::iconSide,
                             FileListView::iconSide);
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, iconRect, Qt::AlignCenter);
        // `right()` is the last pixel inside the rectangle, hence the + 1. An icon starting at 0
        // ends at 23, and the text starts at 32.
        const int textLeft = iconRect.right() + 1 + 8;
        const QFont caption = captionFont(option.font);
        const QFontMetrics nameMetrics(option.font);
        const QFontMetrics pathMetrics(caption);
        const int textsHeight = nameMetrics.height() + pathMetrics.height() + 2;
        const int top = row.center().y() - textsHeight / 2;
        const int width = row.right() - textLeft;
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(textLeft, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(nameRole).toString(), Qt::ElideRight, width));
        painter->setFont(caption);
        painter->setPen(Toolcrate::Color::secondaryLabel(option.palette));
        // The path is cut in its middle so that its start and the file name at its end stay
        // readable; the name above loses its end instead.
        painter->drawText(QRect(textLeft, top + nameMetrics.height() + 2, width, pathMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          pathMetrics.elidedText(index.data(pathRole).toString(), Qt::ElideMiddle, width));
        painter->restore();
    }
};

} // namespace

FileListView::FileListView(const ItemContent::MultipleFiles& files, IconService* icons, QWidget* parent)
    : QListView(parent)
{
    // Makes sure the fallback theme stands behind the desktop's, so every type has its picture.
    Toolcrate::Symbol::fallbackThemeName();
    // `setModel` takes no ownership, so the model is freed through its parent, this view.
    setModel(new FilesModel(files.urls, icons, this));
    setItemDelegate(new FileRowDelegate(this));
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Holds because `sizeHint` ignores the index; a height that depended on the row would break
    // it.
    setUniformItemSizes(true);
    setViewportMargins(12, 6, 12, 6);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
}

QString FileListView::nameText(int row) const
{
    return model()->index(row, 0).data(nameRole).toString();
}

QString FileListView::pathText(int row) const
{
    return model()->index(row, 0).data(pathRole).toString();
}

int FileListView::iconLookups() const
{
    // The cast is valid only while the model set in the constructor is in place.
    return static_cast<const FilesModel*>(model())->lookups();
}

} // namespace Clipnest
