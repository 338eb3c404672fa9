// SPDX-License-Identifier: GPL-3.0-or-later
#include "RichTextDocument.h"

#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/preview/RtfReader.h"

#include <QColor>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

namespace Clipnest
{

namespace
{

// Builds a QTextDocument from stored RTF or HTML bytes, keeping text and formatting but no
// pictures or backgrounds. RTF goes through RtfReader, whose paragraphs and runs are mapped here
// to Qt block and character formats; HTML is decoded and parsed by Qt, then stripped of its
// pictures. fromData picks the route from the listed types and clears backgrounds afterwards, so a
// document taken straight from fromHtml still has them.
Qt::Alignment alignment(RtfReader::Alignment value)
{
    switch (value) {
    case RtfReader::Alignment::left:
        return Qt::AlignLeft;
    case RtfReader::Alignment::center:
        return Qt::AlignHCenter;
    case RtfReader::Alignment::right:
        return Qt::AlignRight;
    case RtfReader::Alignment::justified:
        return Qt::AlignJustify;
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return Qt::AlignLeft;
}

// A floating-point divisor keeps fractions: 720 twips give 36 points, 30 give 1.5 rather than 1.
constexpr qreal twipsPerPoint = 20.0;

// A size, family or colour the run does not give stays unset, so the viewer's own applies. The
// style holds only numbers; `document` has the font and colour tables they point into.
QTextCharFormat charFormat(const RtfReader::CharStyle& style, const RtfReader::Document& document)
{
    QTextCharFormat format;
    if (style.isBold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(style.isItalic);
    format.setFontUnderline(style.isUnderlined);
    format.setFontStrikeOut(style.isStruckOut);
    if (style.isSuperscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (style.isSubscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // RTF counts font sizes in half points: 25 gives 12.5 points. Zero means the run named no
    // size.
    if (style.halfPoints > 0)
        format.setFontPointSize(style.halfPoints / 2.0);
    // The default font number -1 is never a key of the table, so a run without a font finds
    // nothing here, just like one with a number the table lacks.
    if (const auto font = document.fonts.find(style.font); font != document.fonts.end() && !font->second.empty())
        format.setFontFamilies({QString::fromUtf8(font->second)});
    // Index 0 stands for the viewer's text colour and is passed over. The upper bound matters
    // because the number comes straight from the clip: with two entries, 1 is used and 2 is
    // ignored.
    if (style.color > 0 && std::size_t(style.color) < document.colors.size()) {
        const RtfReader::Color& color = document.colors[std::size_t(style.color)];
        if (!color.isAuto)
            format.setForeground(QColor(color.red, color.green, color.blue));
    }
    return format;
}

// The first-line indent is relative to the left margin and may be negative: a left indent of 720
// with a first line of -360 gives 36 and -18, a hanging indent whose first line starts at 18.
QTextBlockFormat blockFormat(const RtfReader::ParagraphStyle& style)
{
    QTextBlockFormat format;
    format.setAlignment(alignment(style.alignment));
    format.setLeftMargin(style.leftIndent / twipsPerPoint);
    format.setRightMargin(style.rightIndent / twipsPerPoint);
    format.setTextIndent(style.firstLineIndent / twipsPerPoint);
    format.setTopMargin(style.spaceBefore / twipsPerPoint);
    format.setBottomMargin(style.spaceAfter / twipsPerPoint);
    return format;
}

/// HTML of the clipboard is UTF-8 unless its own head says otherwise.
QString decodeHtml(const QByteArray& data)
{
    // The decoder is invalid when the head names a character set Qt cannot decode; reading the
    // bytes as UTF-8 then still yields text.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(data);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(data);
}

} // namespace

std::unique_ptr<RichTextDocument> RichTextDocument::fromData(const QByteArray& data, const QStringList& pbTypes)
{
    std::unique_ptr<RichTextDocument> document;
    if (pbTypes.contains(PasteboardTypeNames::rtf))
        document = fromRtf(data);
    // Both readers get the same bytes, so HTML is tried only when they were not RTF at all. RTF
    // that was read but holds no text goes on to the emptiness check instead.
    if (!document && pbTypes.contains(PasteboardTypeNames::html))
        document = fromHtml(data);
    // HTML made up of a lone picture is empty by now, as fromHtml has already taken the picture
    // out.
    if (!document || document->isEmpty())
        return nullptr;
    document->clearBackgrounds();
    return document;
}

std::unique_ptr<RichTextDocument> RichTextDocument::fromRtf(const QByteArray& data)
{
    // The result owns its strings and must live through the loop below, since each run's style is
    // looked up in its tables.
    const std::optional<RtfReader::Document> read = RtfReader::read(std::string_view(data.constData(), data.size()));
    if (!read)
        return nullptr;
    auto document = std::make_unique<RichTextDocument>();
    QTextCursor cursor(document.get());
    bool isFirst = true;
    for (const RtfReader::Paragraph& paragraph : read->paragraphs) {
        // A new document already has one block, so the first paragraph formats that one. Inserting
        // a block for it too would leave an empty line at the top.
        if (isFirst)
            cursor.setBlockFormat(blockFormat(paragraph.style));
        else
            cursor.insertBlock(blockFormat(paragraph.style));
        isFirst = false;
        // Each run passes its own full format, so nothing carries over from the run before. The
        // reader writes a line break as U+2028, which Qt keeps inside the block.
        for (const RtfReader::Run& run : paragraph.runs)
            cursor.insertText(QString::fromStdU16String(run.text), charFormat(run.style, *read));
    }
    return document;
}

std::unique_ptr<RichTextDocument> RichTextDocument::fromHtml(const QByteArray& data)
{
    auto document = std::make_unique<RichTextDocument>();
    document->setHtml(decodeHtml(data));
    document->removePictures();
    return document;
}

void RichTextDocument::removePictures()
{
    // No picture is ever loaded (see loadResource), and one left in would draw as a broken-image sign at its
    // given size; walked from the end, so earlier positions stay where they are.
    std::vector<int> pictures;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            // Neighbouring pictures with equal formats share one fragment, so every position in it
            // is recorded, not just the first.
            if (part.isValid() && part.charFormat().isImageFormat())
                for (int i = 0; i < part.length(); ++i)
                    pictures.push_back(part.position() + i);
        }
    }
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    for (auto at = pictures.crbegin(); at != pictures.crend(); ++at) {
        cursor.setPosition(*at);
        // Selects exactly one character, the placeholder that stands for the picture in the text.
        cursor.setPosition(*at + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.endEditBlock();
}

void RichTextDocument::clearBackgrounds()
{
    // The ranges are gathered first: changing a format merges and splits the fragments being walked.
    std::vector<std::pair<int, int>> runs;
    // Positions are enough to find the blocks again: changing formats moves no text, so nothing
    // gathered here goes stale during the edits.
    std::vector<int> blocks;
    for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BackgroundBrush))
            blocks.push_back(block.position());
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            if (part.isValid() && part.charFormat().hasProperty(QTextFormat::BackgroundBrush))
                runs.emplace_back(part.position(), part.length());
        }
    }
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    for (const auto& [position, length] : runs) {
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        // With the cursor at the end of the selection, this is the format of the character before
        // it, the fragment's last. A fragment has a single format, so it holds for the whole
        // range.
        QTextCharFormat format = cursor.charFormat();
        format.clearBackground();
        // The format is replaced, not merged: a merge only adds or overwrites properties and could
        // not take the background away.
        cursor.setCharFormat(format);
    }
    for (const int position : blocks) {
        cursor.setPosition(position);
        QTextBlockFormat format = cursor.blockFormat();
        format.clearBackground();
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    // A background for the whole page, as an HTML body can set, belongs to the root frame and not
    // to a block or run, so the walk above does not meet it.
    QTextFrameFormat root = rootFrame()->frameFormat();
    root.clearBackground();
    rootFrame()->setFrameFormat(root);
}

QVariant RichTextDocument::loadResource(int type, const QUrl& name)
{
    // Clip text is outside input: what it names is never fetched, and a path such as /dev/zero never blocks.
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}

} // namespace Clipnest
