// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipInfo.h"

#include "Clipnest/enrichment/DateText.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Toolcrate/foundation/String.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest::ClipInfo
{

namespace
{

// Turns a clip into its one-line size text by testing which kind of content it holds. File,
// picture and other data take their answer from the content record, while the kinds left over fall
// through to a count over the clip's full string. Each count passes through one helper, which caps
// it at the largest int because qtTrId takes its plural number as an int.
QString count(qsizetype number, const char* key)
{
    return qtTrId(key, static_cast<int>(std::min<qsizetype>(number, std::numeric_limits<int>::max())));
}

} // namespace

QString textInfo(const QString& text)
{
    using Toolcrate::String::Enumeration;
    const qsizetype lines = Toolcrate::String::substringCount(text, Enumeration::byLines);
    if (lines < 6)
        return count(Toolcrate::String::substringCount(text, Enumeration::byComposedCharacterSequences),
                     QT_TRID_NOOP("clipInfo.characterCount"));
    return count(lines, QT_TRID_NOOP("clipInfo.lineCount"));
}

QString text(const ClipboardItem& item)
{
    const ItemContent& content = item.itemContent;
    // A file whose size is not set gives an empty line, not a zero.
    if (const auto* file = content.as<ItemContent::File>())
        return file->size ? DateText::byteCountText(*file->size) : QString();
    if (const auto* files = content.as<ItemContent::MultipleFiles>())
        return count(files->urls.size(), QT_TRID_NOOP("fileCount"));
    if (const auto* emoji = content.as<ItemContent::Emoji>())
        return count(Toolcrate::String::substringCount(emoji->string,
                                                       Toolcrate::String::Enumeration::byComposedCharacterSequences),
                     QT_TRID_NOOP("clipInfo.characterCount"));
    if (const auto* image = content.as<ItemContent::Image>()) {
        // Empty only when neither side is positive; 0 by 40 still reads "0 x 40".
        if (!(image->size.width() > 0 || image->size.height() > 0))
            return {};
        return u"%1 x %2"_s.arg(std::lround(image->size.width())).arg(std::lround(image->size.height()));
    }
    if (const auto* other = content.as<ItemContent::Other>())
        return DateText::byteCountText(other->size);
    // Counts item.string, so the caller must fill in the whole text first, as ClipListModel::info
    // does.
    return textInfo(item.string);
}

} // namespace Clipnest::ClipInfo
