// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11TargetTable.h"

#include <QUrl>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace Platform::X11TargetTable
{

namespace
{

// Maps between pasteboard types and X11 selection targets, in both directions, from one constant
// table. When reading, the targets an owner offers are reduced to sources, each pairing a type
// with the target to request and how its bytes are encoded. In the other direction, a type expands
// to the table targets that stand for it. Row order carries meaning: the position of a row is its
// preference, so moving one changes which target is read. No state is kept between calls.
struct Row
{
    const char* type;
    const char* target;
    Encoding encoding;
};

// Rows of one type stand in the order a reader prefers them.
constexpr std::array rows = {
    Row{"public.utf8-plain-text", "UTF8_STRING", Encoding::asIs},
    Row{"public.utf8-plain-text", "text/plain;charset=utf-8", Encoding::asIs},
    // Older owners offer text only under these; every owner that offers them offers UTF-8 text as well or none.
    Row{"public.utf8-plain-text", "text/plain", Encoding::asIs},
    Row{"public.utf8-plain-text", "STRING", Encoding::latin1},
    Row{"public.html", "text/html", Encoding::asIs},
    Row{"public.rtf", "text/rtf", Encoding::asIs},
    Row{"public.png", "image/png", Encoding::asIs},
    Row{"public.tiff", "image/tiff", Encoding::asIs},
    Row{"public.file-url", "text/uri-list", Encoding::asIs},
    Row{"org.nspasteboard.ConcealedType", "org.nspasteboard.ConcealedType", Encoding::asIs},
    Row{"org.nspasteboard.ConcealedType", "x-kde-passwordManagerHint", Encoding::asIs},
};

// The selection protocol's own targets and text spellings that only repeat the text in another encoding.
constexpr std::array hiddenTargets = {
    "TARGETS",          "TIMESTAMP",       "MULTIPLE", "SAVE_TARGETS",  "DELETE",
    "INSERT_SELECTION", "INSERT_PROPERTY", "TEXT",     "COMPOUND_TEXT",
};

bool isHidden(const QByteArray& target)
{
    for (const char* hidden : hiddenTargets) {
        if (target == hidden)
            return true;
    }
    return false;
}

/// The row of `target`, matching the charset of text/plain in any letter case.
const Row* rowOf(const QByteArray& target)
{
    // Only the offered name is lowered, so text/plain rows must be written in lower case to match.
    // "text/plain;charset=UTF-8" finds the second row, while "utf8_string" finds none.
    const QByteArray lowered = target.toLower();
    for (const Row& row : rows) {
        const bool isPlainText = qstrncmp(row.target, "text/plain", 10) == 0;
        if (isPlainText ? lowered == row.target : target == row.target)
            return &row;
    }
    return nullptr;
}

// Lower is better. The row must point into `rows`, so callers test for null first.
int preference(const Row* row)
{
    return static_cast<int>(row - rows.data());
}

} // namespace

QByteArray passwordManagerHint()
{
    return QByteArrayLiteral("x-kde-passwordManagerHint");
}

QByteArray uriList()
{
    return QByteArrayLiteral("text/uri-list");
}

QList<QByteArray> targets(const PasteboardType& type)
{
    QList<QByteArray> found;
    for (const Row& row : rows) {
        if (type.identifier() == QLatin1StringView(row.type))
            found.append(QByteArray(row.target));
    }
    // A type without a row is its own target name, mirroring how `sources` passes unknown targets
    // through.
    if (found.isEmpty())
        found.append(type.identifier().toUtf8());
    return found;
}

QList<Source> sources(const QList<QByteArray>& offered)
{
    QList<Source> result;
    // Runs parallel to `result`: every append to one needs an append to the other.
    QList<int> chosenRow; // the preference of the row each source was read from, -1 for passed-through ones
    for (const QByteArray& target : offered) {
        if (target.isEmpty() || isHidden(target))
            continue;
        const Row* row = rowOf(target);
        // These two have rows, but keep their own names as types here instead of becoming the
        // row's type.
        if (row && (target == passwordManagerHint() || target == uriList())) {
            result.append({PasteboardType(QString::fromUtf8(target)), target, Encoding::asIs});
            chosenRow.append(-1);
            continue;
        }
        const PasteboardType type =
            row ? PasteboardType(QString::fromLatin1(row->type)) : PasteboardType(QString::fromUtf8(target));
        const qsizetype existing =
            std::find_if(result.cbegin(), result.cend(), [&](const Source& source) { return source.type == type; }) -
            result.cbegin();
        if (existing < result.size()) {
            // A better row replaces the source in place, keeping its position. STRING (row 3)
            // followed by UTF8_STRING (row 0) leaves one text source, read from UTF8_STRING; in
            // the opposite order STRING is dropped. A table row also beats a passed-through
            // target, whose -1 would otherwise compare as the best.
            if (row && (chosenRow[existing] < 0 || preference(row) < chosenRow[existing])) {
                result[existing] = {type, target, row->encoding};
                chosenRow[existing] = preference(row);
            }
            continue;
        }
        result.append({type, target, row ? row->encoding : Encoding::asIs});
        chosenRow.append(row ? preference(row) : -1);
    }
    return result;
}

QList<QByteArray> fileUris(const QByteArray& list)
{
    QList<QByteArray> uris;
    for (QByteArray line : list.split('\n')) {
        // Trimming also removes the carriage return left when lines end in CRLF.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == u"file"_s)
            uris.append(line);
    }
    return uris;
}

} // namespace Platform::X11TargetTable
