// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipCellDelegate.h"

#include "Clipnest/enrichment/DateText.h"
#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/list/TextElider.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

using namespace LayoutMetrics;
namespace Color = Toolcrate::Color;

/// Everything a kind's painter needs about one cell.
struct Cell
{
    // The references make a Cell good for a single paint call: it borrows the painter, option,
    // item and index and must not outlive them. Both places that build one fill the fields by
    // position, so the order here matters.
    QPainter& painter;
    const QStyleOptionViewItem& option;
    const ClipboardItem& item;
    const QModelIndex& index;
    ListDisplay display;
    QRect content;
    QColor text;
    QColor secondary;
    /// The number badge, 1 to 9, or 0 for none.
    int number = 0;
    // This and `number` have defaults, so the initialisers in paintPictureWithLines and paintCell
    // can leave them out. paintCell sets them afterwards, before paintHeader reads them.
    std::optional<Folder> folder = {};
};

/// A cell's own rectangle inside the one the view gives it: a row that does not wrap stretches its cells
/// across the view, a square cell keeps its side.
QRect cellRect(const QRect& given, ListDisplay display)
{
    QRect rect = given;
    // setHeight moves the bottom edge only, so a stretched cell keeps its top and loses the
    // surplus below. The other displays pass through unchanged.
    if (display == ListDisplay::horizontal)
        rect.setHeight(std::min(rect.height(), itemWidth));
    return rect;
}

/// The bottom-right corner's slot `slot` (0 the rightmost) of a cell, 16 wide with 6 between slots.
QRect overlaySlot(const QRect& cell, int slot)
{
    const QRect inner = cell.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
    // QRect::right() and bottom() name the last pixel inside, hence 15 for a side of 16. With
    // inner.right() at 199, slot 0 covers 184 to 199 and slot 1, 22 further left, covers 162 to
    // 177.
    return {inner.right() - 15 - slot * 22, inner.bottom() - 15, 16, 16};
}

// The base has to be sized in points, since pointSizeF() is -1 for a font sized in pixels. That is
// why paintEmoji sets its pixel size on a copy and leaves the option's font as it is.
QFont scaledFont(const QFont& base, qreal factor, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

// The symbol is rendered from the rectangle's width alone, so callers pass square rectangles;
// another shape would stretch it. The height is therefore not part of the cache key either.
void drawSymbol(QPainter& painter, const QString& symbol, const QRect& rect, const QColor& color)
{
    // Drawing a symbol renders its icon anew; a list draws the same few symbols in every frame.
    static QHash<QString, QPixmap> drawn;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The colour is part of the key because the same symbol is drawn in several tints, and the
    // ratio because a pixmap made for one screen density would be blurred or oversampled on
    // another.
    const QString key = symbol + u'|' + QString::number(rect.width()) + u'|' + QString::number(color.rgba()) + u'|' +
                        QString::number(ratio);
    auto known = drawn.constFind(key);
    if (known == drawn.cend()) {
        // The whole cache is dropped once it has passed 256 entries, which bounds it without
        // tracking use. Colours and sizes that are no longer drawn disappear this way too.
        if (drawn.size() > 256)
            drawn.clear();
        // The iterator has to be taken anew from insert: the failed lookup left it at the end, and
        // clear() would have invalidated it.
        known = drawn.insert(key, Toolcrate::Symbol::image(symbol, rect.width(), color, ratio));
    }
    painter.drawPixmap(rect, *known);
}

/// A picture centred in `rect` with rounded corners, made smaller to fit when it is larger. Pictures are
/// decoded at the cell's size, so most are drawn as they are, without scaling in every frame.
void drawPicture(QPainter& painter, const QImage& image, const QRect& rect, int radius)
{
    // Layout is in logical pixels, so an image of 400 by 300 with a device ratio of 2 counts as
    // 200 by 150 here.
    QSize size = image.deviceIndependentSize().toSize();
    if (size.width() > rect.width() || size.height() > rect.height())
        size = size.scaled(rect.size(), Qt::KeepAspectRatio);
    // Catches a null image, and also a very flat one whose short side rounds down to nothing: 1000
    // by 2 fitted into 100 by 100 becomes 100 by 0.
    if (size.isEmpty())
        return;
    QRect target(QPoint(), size);
    target.moveCenter(rect.center());
    QPainterPath clip;
    clip.addRoundedRect(target, radius, radius);
    // setClipPath replaces the clip paintCell has set around the content instead of narrowing it.
    // The picture cannot spill, as it was fitted into `rect`, and restore() brings the former clip
    // back for whatever is drawn next.
    painter.save();
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

/// The stand-in while a picture loads or when there is none: the symbol, large and faint.
void drawPlaceholder(const Cell& cell, const QString& symbol)
{
    // The side is 48 at most and shrinks with the content, so the symbol still fits into a low
    // row.
    const int side = std::min({cell.content.width(), cell.content.height(), 48});
    QRect rect(0, 0, side, side);
    rect.moveCenter(cell.content.center());
    drawSymbol(cell.painter, symbol, rect, cell.secondary);
}

// Drawing uses the option's font, the same one sizeHint measures with, so in the vertical display
// the wrapped lines match the height the row was given.
void paintText(const Cell& cell, const QString& text)
{
    cell.painter.setPen(cell.text);
    cell.painter.setFont(cell.option.font);
    TextElider::drawWrapped(cell.painter, text, cell.content, cell.option.font);
}

// In the vertical display this is a small swatch with the hex text beside it, because
// estimatedSize gives colours only its default low row. The square cells fill a large box and put
// the text on a pill in its middle.
void paintColor(const Cell& cell, const ItemContent::Color& color)
{
    QPainter& painter = cell.painter;
    const QColor fill = Color::fromHex(color.hex);
    painter.setFont(cell.option.font);
    if (cell.display == ListDisplay::vertical) {
        QRect swatch(cell.content.left(), cell.content.center().y() - 8, 16, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(swatch, 5, 5);
        painter.setPen(cell.text);
        // The text starts 24 from the left: 16 for the swatch and 8 of space.
        painter.drawText(cell.content.adjusted(24, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, color.hex);
        return;
    }
    const QRect box = cell.content.adjusted(8, 8, -8, -8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 14, 14);
    const QFontMetrics metrics(cell.option.font);
    // The pill leaves 12 on either side of the text and 8 above and below it.
    QRect pill(0, 0, metrics.horizontalAdvance(color.hex) + 24, metrics.height() + 16);
    pill.moveCenter(box.center());
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.1));
    painter.drawRoundedRect(pill, 12, 12);
    // The hex text stands on the colour itself, so it takes whichever of black and white reads on it.
    painter.setPen(Color::luminance(fill) > 0.4 ? Qt::black : Qt::white);
    painter.drawText(pill, Qt::AlignCenter, color.hex);
}

void paintEmoji(const Cell& cell, const ItemContent::Emoji& emoji)
{
    QFont font = cell.option.font;
    font.setPixelSize(80);
    cell.painter.setFont(font);
    cell.painter.setPen(cell.text);
    cell.painter.drawText(cell.content, Qt::AlignCenter, TextElider::elided(emoji.string, font, cell.content.width()));
}

void paintOther(const Cell& cell, const ItemContent::Other& other)
{
    // Rows of this kind get the default low height from estimatedSize, too little for the 60-pixel
    // symbol below, so they show the size in bytes as one line of text.
    if (cell.display == ListDisplay::vertical) {
        cell.painter.setFont(cell.option.font);
        cell.painter.setPen(cell.secondary);
        cell.painter.drawText(cell.content, Qt::AlignLeft | Qt::AlignVCenter, DateText::byteCountText(other.size));
        return;
    }
    QRect rect(0, 0, 60, 60);
    rect.moveCenter(cell.content.center());
    drawSymbol(cell.painter, u"cylinder.fill"_s, rect, cell.secondary);
}

/// A picture above one or two lines of secondary text (link and file cells), or the lines alone in the
/// vertical display's narrow rows when there is no picture.
void paintPictureWithLines(const Cell& cell, const QString& symbol, const QString& title, const QString& line)
{
    QPainter& painter = cell.painter;
    const QFont small = scaledFont(cell.option.font, 0.85);
    const int lineHeight = QFontMetrics(small).height();
    const int lines = (title.isEmpty() ? 0 : 1) + (line.isEmpty() ? 0 : 1);
    // Room for the lines is taken from the bottom of the content before the picture is placed. Two
    // lines of 15 pixels take 36, which is 2 * 15 plus a gap of 6; with no lines the picture gets
    // the whole content.
    QRect picture = cell.content.adjusted(0, 0, 0, -(lines * lineHeight + (lines ? 6 : 0)));
    // A link arrives here only with a picture, as paintContent checks first. A file may have none,
    // and then gets its symbol, centred in `picture` and not in the whole content so that it stays
    // clear of the lines.
    const QImage image = cell.index.data(ClipListModel::PictureRole).value<QImage>();
    if (!image.isNull())
        drawPicture(painter, image, picture, 8);
    else
        drawPlaceholder(
            Cell{painter, cell.option, cell.item, cell.index, cell.display, picture, cell.text, cell.secondary},
            symbol);
    int y = picture.bottom() + 6;
    if (!title.isEmpty()) {
        painter.setFont(scaledFont(cell.option.font, 0.85, QFont::DemiBold));
        painter.setPen(cell.text);
        painter.drawText(QRect(cell.content.left(), y, cell.content.width(), lineHeight), Qt::AlignLeft,
                         TextElider::elided(title, painter.font(), cell.content.width()));
        y += lineHeight;
    }
    if (!line.isEmpty()) {
        painter.setFont(small);
        painter.setPen(cell.secondary);
        // Eliding in the middle keeps both ends of a path or address, so the host or root and the
        // last part stay readable.
        painter.drawText(QRect(cell.content.left(), y, cell.content.width(), lineHeight), Qt::AlignLeft,
                         TextElider::elided(line, small, cell.content.width(), Qt::ElideMiddle));
    }
}

/// A link without a picture: its title, then its address, wrapped and centred in the content, with no
/// stand-in picture over the empty space. Without a title the address is the card's one label.
void paintLinkLabels(const Cell& cell, const QString& title, const QString& address)
{
    QPainter& painter = cell.painter;
    const QRect content = cell.content;
    const QFont titleFont = scaledFont(cell.option.font, 1.0, QFont::DemiBold);
    const QFont addressFont = title.isEmpty() ? cell.option.font : scaledFont(cell.option.font, 0.85);
    constexpr int gap = 4;
    constexpr int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    // Gives the height of the wrapped text, cut off at `lines` lines. The 10000 is only a height
    // that does not constrain the layout. With lines of 16 pixels, a title that wraps to five
    // measures 80 and is held to 48.
    const auto measured = [&content](const QFont& font, const QString& text, int lines) {
        const QFontMetrics metrics(font);
        return std::min(metrics.boundingRect(QRect(0, 0, content.width(), 10000), flags, text).height(),
                        lines * metrics.lineSpacing());
    };
    // The title's height includes the gap below it, so that a missing title takes no space at all.
    // The gap is subtracted again when the title is drawn.
    const int titleHeight = title.isEmpty() ? 0 : measured(titleFont, title, 3) + gap;
    const int addressHeight = std::min(measured(addressFont, address, 4), content.height() - titleHeight);
    // Centres both labels as one block: in a content 140 high, a title of 52 with its gap and an
    // address of 28 leave 60, so the block starts 30 down. The lower bound of 0 keeps it from
    // starting above the content.
    int top = content.top() + std::max(0, (content.height() - titleHeight - addressHeight) / 2);
    if (!title.isEmpty()) {
        painter.setFont(titleFont);
        painter.setPen(cell.text);
        TextElider::drawWrapped(painter, title, QRect(content.left(), top, content.width(), titleHeight - gap),
                                titleFont);
        top += titleHeight;
    }
    painter.setFont(addressFont);
    painter.setPen(title.isEmpty() ? cell.text : cell.secondary);
    TextElider::drawWrapped(painter, address, QRect(content.left(), top, content.width(), addressHeight), addressFont);
}

QString fileName(const QUrl& url)
{
    // A URL whose path ends in a slash has an empty file name, so a folder given that way is shown
    // by its full URL instead of a blank label.
    const QString name = url.fileName();
    return name.isEmpty() ? url.toDisplayString() : name;
}

void paintContent(const Cell& cell)
{
    // The payload holds one alternative at a time, so the order of these tests does not affect the
    // result. A kind that matches none of them leaves the content empty, with header and footer
    // still drawn.
    const ItemContent::Payload& payload = cell.item.itemContent.payload();
    if (const auto* text = std::get_if<ItemContent::Text>(&payload))
        paintText(cell, text->shortString);
    else if (const auto* rich = std::get_if<ItemContent::RichText>(&payload))
        paintText(cell, rich->shortString);
    else if (const auto* color = std::get_if<ItemContent::Color>(&payload))
        paintColor(cell, *color);
    else if (const auto* emoji = std::get_if<ItemContent::Emoji>(&payload))
        paintEmoji(cell, *emoji);
    else if (const auto* other = std::get_if<ItemContent::Other>(&payload))
        paintOther(cell, *other);
    else if (const auto* link = std::get_if<ItemContent::Link>(&payload)) {
        if (cell.index.data(ClipListModel::PictureRole).value<QImage>().isNull())
            paintLinkLabels(cell, link->title, link->url.toDisplayString());
        else
            paintPictureWithLines(cell, u"link"_s, link->title, link->url.toDisplayString());
    } else if (std::get_if<ItemContent::Image>(&payload)) {
        const QImage image = cell.index.data(ClipListModel::PictureRole).value<QImage>();
        if (image.isNull())
            drawPlaceholder(cell, u"photo"_s);
        else
            drawPicture(cell.painter, image, cell.content, 8);
    } else if (const auto* file = std::get_if<ItemContent::File>(&payload))
        paintPictureWithLines(cell, u"doc.fill"_s, fileName(file->url),
                              file->url.adjusted(QUrl::RemoveFilename).path());
    else if (const auto* files = std::get_if<ItemContent::MultipleFiles>(&payload)) {
        QStringList names;
        for (const QUrl& url : files->urls)
            names.append(fileName(url));
        // The first name becomes the title and the others the line: a.txt, b.txt and c.txt show
        // "a.txt" above "b.txt, c.txt". value(0) yields an empty string for an empty list, where
        // indexing would be out of range.
        paintPictureWithLines(cell, u"doc.on.doc"_s, names.value(0), names.mid(1).join(u", "_s));
    }
}

void paintHeader(const Cell& cell, const QRect& header)
{
    QPainter& painter = cell.painter;
    QRect icon(header.left(), header.center().y() - appIconSize / 2, appIconSize, appIconSize);
    const QImage appIcon = cell.index.data(ClipListModel::AppIconRole).value<QImage>();
    // The device is tested first, so a clip from another device shows the phone symbol even when
    // an application icon is available. The symbols are inset by 2 to look no larger than an icon.
    if (cell.item.device != Device::mac)
        drawSymbol(painter, u"iphone"_s, icon.adjusted(2, 2, -2, -2), cell.secondary);
    else if (!appIcon.isNull())
        drawPicture(painter, appIcon, icon, 4);
    else
        drawSymbol(painter, u"app"_s, icon.adjusted(2, 2, -2, -2), cell.secondary);

    // `right` is the part of the header still free. The icon and the badge take from its left and
    // the collection's symbol from its right, so each step has to shrink it before the name or
    // date is laid out in the rest.
    QRect right = header.adjusted(appIconSize + 6, 0, 0, 0);
    if (cell.number > 0) {
        // The key that acts on this clip, in the accent colour, beside the source icon.
        const QString badge =
            QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + cell.number)).toString(QKeySequence::NativeText);
        const QFont font = scaledFont(cell.option.font, 0.85, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(cell.option.palette.color(QPalette::Highlight));
        painter.drawText(right, Qt::AlignLeft | Qt::AlignVCenter, badge);
        right.setLeft(right.left() + QFontMetrics(font).horizontalAdvance(badge) + 6);
    }
    if (cell.folder) {
        const QColor tint = drawnColor(*cell.folder);
        drawSymbol(painter, FolderIconView::drawnSymbol(Folder::symbol(cell.folder->icon)),
                   QRect(right.right() - 15, header.center().y() - 8, 16, 16), tint);
        // Takes off the 16 pixels of the symbol and a gap of 6.
        right.setRight(right.right() - 22);
    }
    if (!cell.item.name.isEmpty()) {
        // A named clip shows its name in place of its date.
        const QFont font = scaledFont(cell.option.font, 0.9, QFont::Medium);
        const QFontMetrics metrics(font);
        // The 12 is the pill's inner margin, 6 on either side. It comes off before eliding and is
        // added to the pill's width again, so the pill never outgrows the free space because of
        // it.
        const QString name = TextElider::elided(cell.item.name, font, right.width() - 12);
        QRect pill(0, 0, metrics.horizontalAdvance(name) + 12, std::min(header.height(), metrics.height() + 4));
        // moveCenter is there for the vertical position only; moveRight then sets the horizontal
        // one. In the opposite order the centring would undo the alignment to the right.
        pill.moveCenter(header.center());
        pill.moveRight(right.right());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.5, 0.5, 0.5, 0.15));
        painter.drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        painter.setFont(font);
        painter.setPen(cell.text);
        painter.drawText(pill, Qt::AlignCenter, name);
        return;
    }
    painter.setFont(scaledFont(cell.option.font, 0.85));
    painter.setPen(cell.secondary);
    // This text changes with time alone, which is why drawnState includes it for clips without a
    // name.
    painter.drawText(right, Qt::AlignRight | Qt::AlignVCenter, DateText::relativeText(cell.item.createdAt));
}

void paintFooter(const Cell& cell, const QRect& footer)
{
    QPainter& painter = cell.painter;
    // Several files share the symbol of a single file.
    const ItemType type = cell.item.itemType == ItemType::multipleFiles ? ItemType::file : cell.item.itemType;
    drawSymbol(painter, symbol(type), QRect(footer.left(), footer.center().y() - 7, 14, 14), cell.secondary);
    // The text gets the footer's width less 66: 20 on the left for the type symbol and 46 on the
    // right, where two overlay slots take 38 with their gap and 8 stay free.
    const QString info = cell.index.data(ClipListModel::InfoRole).toString();
    painter.setFont(scaledFont(cell.option.font, 0.85));
    painter.setPen(cell.secondary);
    // The lock and the menu button sit over the footer's right end.
    painter.drawText(footer.adjusted(20, 0, -46, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     TextElider::elided(info, painter.font(), footer.width() - 66));
}

} // namespace

ClipCellDelegate::ClipCellDelegate(ListDisplay display, QObject* parent)
    : QStyledItemDelegate(parent), m_display(display)
{
    // A limit of 0 switches the cache of drawn cells off; paint tests for it and draws directly
    // until setCellCacheLimit sets a larger one.
    m_drawn.setMaxCost(0);
}

QSize ClipCellDelegate::pictureSize(ListDisplay display)
{
    return display == ListDisplay::vertical ? QSize(cellContentSize.width(), 130) : cellContentSize;
}

QSize ClipCellDelegate::estimatedSize(const ClipboardItem& item, const QFont& bodyFont)
{
    // The default height serves the kinds that draw a single line in a row, such as colours.
    int content = 30;
    const ItemContent& payload = item.itemContent;
    const QString* text = nullptr;
    if (const auto* plain = payload.as<ItemContent::Text>())
        text = &plain->shortString;
    else if (const auto* rich = payload.as<ItemContent::RichText>())
        text = &rich->shortString;
    if (text) {
        // Measured as the cell draws it: wrapped at words, and inside a word too long for a line.
        const int measured = text->isEmpty() ? 0
                                             : QFontMetrics(bodyFont)
                                                   .boundingRect(QRect(0, 0, cellContentSize.width(), 300),
                                                                 Qt::TextWordWrap | Qt::TextWrapAnywhere, *text)
                                                   .height();
        // The clamp keeps a text's share between 10 and 100 before 10 is added for the space
        // paintCell leaves around the content. One line of 18 pixels gives 28, twelve lines (216)
        // give 110, and an empty text gives 20.
        content = std::clamp(measured, 10, 100) + 10;
    } else if (payload.as<ItemContent::Emoji>() || payload.as<ItemContent::Image>()) {
        content = 130;
    } else if (payload.as<ItemContent::Link>() || payload.as<ItemContent::File>() ||
               payload.as<ItemContent::MultipleFiles>()) {
        content = 200;
    }
    return {itemWidth, content + headerHeight + 2 * cellPadding};
}

QSize ClipCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the vertical display has rows of differing height. The others return here without
    // looking at the item, which keeps layout cheap.
    if (m_display == ListDisplay::grid)
        return {m_gridCellWidth, itemWidth};
    if (m_display != ListDisplay::vertical)
        return {itemWidth, itemWidth};
    const auto* model = qobject_cast<const ClipListModel*>(index.model());
    const ClipboardItem* item = model ? model->item(index.row()) : nullptr;
    // A row without an item still gets a valid size, though a negligible one.
    if (!item)
        return {1, 1};
    const ItemContent& payload = item->itemContent;
    const QString* text = nullptr;
    if (const auto* plain = payload.as<ItemContent::Text>())
        text = &plain->shortString;
    else if (const auto* rich = payload.as<ItemContent::RichText>())
        text = &rich->shortString;
    // The other kinds have a fixed height each, so there is nothing worth remembering for them.
    if (!text)
        return estimatedSize(*item, option.font);
    // Wrapping a text to measure it is the costly part, and views ask for sizes often. The height
    // is kept by the text itself, so clips with equal text share one measurement.
    if (const auto known = m_textHeights.constFind(*text); known != m_textHeights.cend())
        return {itemWidth, *known};
    const QSize size = estimatedSize(*item, option.font);
    m_textHeights.insert(*text, size.height());
    return size;
}

QRect ClipCellDelegate::menuButtonRect(const QRect& cellRect) const
{
    // The same slot in which paintCell draws the gear, so the area that responds matches the
    // picture. The parameter hides the free function of the same name, hence the qualified call.
    return overlaySlot(Clipnest::cellRect(cellRect, m_display), 0);
}

std::optional<Folder> ClipCellDelegate::folderOf(const ClipboardItem& item) const
{
    // Gives nothing for a clip outside every collection, when no source of folders is set, and,
    // after the loop, for an id that no folder has. The header then simply shows no collection
    // symbol.
    if (!item.collectionId || !m_folders)
        return std::nullopt;
    for (const Folder& folder : m_folders()) {
        if (folder.id == *item.collectionId)
            return folder;
    }
    return std::nullopt;
}

void ClipCellDelegate::setGridCellWidth(int width)
{
    // A grid cell may grow to fill the view's width but never gets narrower than itemWidth, which
    // is also its height.
    m_gridCellWidth = std::max(width, itemWidth);
}

void ClipCellDelegate::setCellCacheLimit(qint64 bytes)
{
    // Negative limits count as 0, so they turn the cache off. Lowering the limit also evicts
    // pictures until the rest fit.
    m_drawn.setMaxCost(bytes > 0 ? bytes : 0);
}

void ClipCellDelegate::forget(const QList<QUuid>& ids)
{
    // An id that has no kept picture is ignored. For the others the next paint finds no entry and
    // draws the cell anew, which is how changes that drawnState leaves out become visible.
    for (const QUuid& id : ids)
        m_drawn.remove(id);
}

QString ClipCellDelegate::drawnState(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Everything a cell's look depends on besides its record and pictures, whose changes reach `forget`.
    const auto* model = static_cast<const ClipListModel*>(index.model());
    const ClipboardItem& item = *model->item(index.row());
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Selection is bit 0 and hovering bit 1, as the shift binds tighter than the or: a cell both
    // selected and hovered gives 3. The date is left out for a named clip, whose header does not
    // show it, so that the passing of time does not force a redraw.
    QString state = QString::number(int(selected) | int(option.state.testFlag(QStyle::State_MouseOver)) << 1) + u'|' +
                    QString::number(option.rect.width()) + u'x' + QString::number(option.rect.height()) + u'|' +
                    QString::number(option.palette.cacheKey()) + u'|' + option.font.key() + u'|' +
                    (item.name.isEmpty() ? DateText::relativeText(item.createdAt) : QString());
    // The badge depends on the row and not on the clip. When a new clip pushes one from the third
    // row to the fourth, "|n3" becomes "|n4" and its kept picture is replaced.
    if (m_showsNumbers && index.row() < 9)
        state += u"|n"_s + QString::number(index.row() + 1);
    if (selected && m_showsMenuButton)
        state += u"|m"_s;
    if (const std::optional<Folder> folder = folderOf(item))
        state += u'|' + folder->icon + u'|' + folder->color;
    return state;
}

void ClipCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const ClipListModel*>(index.model());
    const ClipboardItem* item = model ? model->item(index.row()) : nullptr;
    if (!item)
        return;
    // Only the square cells are kept: they are few per screen, all of one size, and cost the most to draw.
    if (m_drawn.maxCost() == 0 || m_display == ListDisplay::vertical) {
        paintCell(painter, option, index);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The ratio joins the key so that a window moved to a screen of another density redraws its
    // cells sharply.
    const QString state = drawnState(option, index) + u'|' + QString::number(ratio);
    // The cache owns what it returns; the pointer is good only until the next change to the cache.
    const Drawn* drawn = m_drawn.object(item->id);
    if (!drawn || drawn->state != state) {
        // The pixmap has device pixels, while the ratio set next lets the painting code go on in
        // logical ones.
        QPixmap pixmap(option.rect.size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's contents are undefined, and the cell does not cover all of it: the
        // rounded corners, and the strip below a stretched horizontal cell, must let the list show
        // through.
        pixmap.fill(Qt::transparent);
        QPainter cellPainter(&pixmap);
        QStyleOptionViewItem at = option;
        // The pixmap starts at the origin, so the cell is drawn at 0, 0 and moved to its place in
        // the view by the final drawPixmap. A kept picture thus survives scrolling.
        at.rect = QRect(QPoint(), option.rect.size());
        paintCell(&cellPainter, at, index);
        // The painter has to finish before the pixmap it paints on is moved into the cache entry.
        cellPainter.end();
        // Counted at 4 bytes a pixel: a cell of 200 by 200 at ratio 2 costs 400 * 400 * 4 =
        // 640000. This has to come before the move below empties `pixmap`.
        const qint64 bytes = qint64(pixmap.width()) * pixmap.height() * 4;
        auto* made = new Drawn{std::move(pixmap), state};
        drawn = made;
        // Inserting replaces the clip's former entry, so there is one picture per clip. When the
        // cost exceeds the limit, QCache deletes the object and returns false; `made` and `drawn`
        // then dangle, and the branch must return without using them.
        if (!m_drawn.insert(item->id, made, bytes)) {
            // Larger than the whole cache: drawn straight away instead.
            paintCell(painter, option, index);
            return;
        }
    }
    painter->drawPixmap(option.rect.topLeft(), drawn->pixmap);
}

void ClipCellDelegate::paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = static_cast<const ClipListModel*>(index.model());
    const ClipboardItem* item = model->item(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool dark = Color::isDark(palette);

    const QRect rect = cellRect(option.rect, m_display);
    // Half a pixel inwards, a line one pixel wide falls on whole pixels and stays crisp with
    // antialiasing on.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // The cell stands a little off the list's background, lighter in a dark palette and darker in a light one.
    const QColor base = palette.color(QPalette::Base);
    QColor fill = dark ? base.lighter(135) : base.darker(104);
    if (option.state.testFlag(QStyle::State_MouseOver) && !selected)
        fill = dark ? fill.lighter(115) : fill.darker(103);
    painter->setBrush(fill);
    painter->setPen(selected ? QPen(palette.color(QPalette::Highlight), 2)
                             : QPen(QColor::fromRgbF(dark ? 1 : 0, dark ? 1 : 0, dark ? 1 : 0, 0.1), 1));
    // The selection's pen is 2 wide, so it needs a further half pixel inwards to keep its outer
    // edge inside the cell.
    painter->drawRoundedRect(selected ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, cornerRadius, cornerRadius);

    const QRect inner = rect.adjusted(cellPadding, cellPadding, -cellPadding, -cellPadding);
    const QRect header(inner.left(), inner.top(), inner.width(), headerHeight);
    const bool hasFooter = m_display != ListDisplay::vertical;
    // The content starts below the header and one padding, with 2 more on each side. Its bottom is
    // set just after, since it depends on whether there is a footer.
    QRect content = inner.adjusted(2, headerHeight + cellPadding + 2, -2, -2);
    if (hasFooter)
        content.setBottom(inner.bottom() - footerHeight - cellPadding - 2);
    else
        content.setBottom(inner.bottom()); // a row is as tall as its text measures, to the pixel

    Cell cell{*painter,
              option,
              *item,
              index,
              m_display,
              content,
              palette.color(QPalette::Text),
              Color::secondaryLabel(palette)};
    // Rows 0 to 8 get the numbers 1 to 9; later rows keep 0, which paintHeader takes as no badge.
    if (m_showsNumbers && index.row() < 9)
        cell.number = index.row() + 1;
    cell.folder = folderOf(*item);
    paintHeader(cell, header);
    painter->save();
    // Keeps long text or an oversized emoji off the header and footer, with 2 pixels to spare for
    // antialiased edges. The inner save and restore lift the clip again before the footer is
    // drawn.
    painter->setClipRect(content.adjusted(-2, -2, 2, 2));
    paintContent(cell);
    painter->restore();
    // The 1 makes up for bottom() being the last pixel inside, so that the footer ends exactly on
    // it.
    const QRect footer(inner.left(), inner.bottom() - footerHeight + 1, inner.width(), footerHeight);
    if (hasFooter)
        paintFooter(cell, footer);
    const bool menuButton = selected && m_showsMenuButton;
    if (menuButton)
        drawSymbol(*painter, u"gear"_s, overlaySlot(rect, 0), cell.secondary);
    // The lock takes the corner and moves one slot left only while the gear is there. Both are
    // drawn last, so they lie on top of the content in a row without a footer.
    if (item->locked)
        drawSymbol(*painter, u"lock"_s, overlaySlot(rect, menuButton ? 1 : 0), cell.secondary);
    painter->restore();
}

} // namespace Clipnest
