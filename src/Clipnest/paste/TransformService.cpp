// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/TransformService.h"

#include "Platform/base/DispatchQueue.h"
#include "Platform/base/Log.h"
#include "Platform/script/Script.h"
#include "Toolcrate/foundation/String.h"

#include <QPointer>
#include <QTextBoundaryFinder>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// The length of the scalar that starts at `index`: 2 for a surrogate pair, else 1.
qsizetype scalarLength(const QString& text, qsizetype index)
{
    // A high surrogate that ends the text, or has no low surrogate after it, counts as 1, so the
    // caller always moves on and never reads past the end.
    return text.at(index).isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate() ? 2 : 1;
}

// Cuts matching code units from both the start and the end and keeps those in between: "\t a b "
// without spaces and tabs becomes "a b". In a text made up of matches alone, `begin` climbs to
// `end` and the result is empty.
template <typename Predicate> QString trimmed(const QString& text, Predicate isTrimmed)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Every character of both trimming sets lies in the Basic Multilingual Plane, so code units suffice.
bool isSpaceOrTab(QChar c)
{
    // Line breaks are not in this set, so trimming stops at one: " a \n" becomes "a \n", with the
    // inner space kept.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isNewline(QChar c)
{
    // The range from line feed to carriage return also takes in vertical tab and form feed.
    return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

/// The class of "[\s\n]": tab, line feed, form feed, carriage return and every Unicode separator.
bool isSpaceClass(QChar c)
{
    // Vertical tab and U+0085 are control characters outside this list and outside the separator
    // categories, so they stay in the text and break a run in two.
    if (c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r')
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

bool isWordDelimiter(QChar c)
{
    // Spaces, tabs and every line terminator.
    return c.isSpace();
}

// Delimiters are copied one by one, so spacing survives: "heLLO  wORLD" becomes "Hello  World".
// Only white space starts a new word, which makes "well-KNOWN" into "Well-known".
QString capitalizeWords(const QString& text)
{
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (isWordDelimiter(text.at(index))) {
            result += text.at(index++);
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && !isWordDelimiter(text.at(end)))
            ++end;
        // The first letter may be a surrogate pair, and its halves have no case mapping of their
        // own. The word holds at least one code unit here, so `index + first` stays within `end`.
        const qsizetype first = scalarLength(text, index);
        // The rest of the word is lowered as one piece, so mappings that depend on context stay right.
        result += QStringView(text).mid(index, first).toString().toUpper();
        result += QStringView(text).mid(index + first, end - index - first).toString().toLower();
        index = end;
    }
    return result;
}

// Replaces each run of at least `shortestRun` matching characters with one `replacement`. With
// line feeds and 2, "a\n\n\nb" becomes "a\nb"; with white space and 1, "a \t b" becomes "a b". A
// run at either end of the text is replaced too, not dropped.
QString collapsingRuns(const QString& text, bool (*isInRun)(QChar), QChar replacement, qsizetype shortestRun)
{
    QString result;
    result.reserve(text.size());
    qsizetype index = 0;
    while (index < text.size()) {
        if (!isInRun(text.at(index))) {
            result += text.at(index++);
            continue;
        }
        qsizetype end = index;
        while (end < text.size() && isInRun(text.at(end)))
            ++end;
        // A shorter run is copied as it is; with a `shortestRun` of 1 there is none.
        if (end - index >= shortestRun)
            result += replacement;
        else
            result += QStringView(text).mid(index, end - index);
        index = end;
    }
    return result;
}

QString removeWhitespaces(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Whole characters go, so a carriage return with its line feed, or a space with marks on it, leaves
    // nothing behind.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // Each boundary closes the character that began at `start`, and -1 says that none is left.
    // `start` has to advance for dropped characters too, or the next slice would bring them back.
    for (qsizetype end = characters.toNextBoundary(); end != -1; end = characters.toNextBoundary()) {
        // Decoding to a full code point first lets the test see a surrogate pair as one character.
        const char32_t first = QStringView(text).mid(start, end - start).toUcs4().value(0);
        if (!QChar::isSpace(first))
            result += QStringView(text).mid(start, end - start);
        start = end;
    }
    return result;
}

// Drops the whole query, whichever parameters it holds, and keeps the fragment. With `?` at 20 and
// `#` at 35, the result is the first 20 characters followed by everything from 35 on. Text that is
// not detected as a URL comes back unchanged.
QString removeTrackingsInUrl(const QString& text)
{
    if (!Toolcrate::String::detectedUrl(text))
        return text;
    // The query is cut from the text itself, so every other part keeps the exact form it was written in.
    const qsizetype fragment = text.indexOf(u'#');
    // A `?` behind the `#` is part of the fragment, not the start of a query, so such a text is
    // left alone.
    const qsizetype query = text.indexOf(u'?');
    if (query < 0 || (fragment >= 0 && fragment < query))
        return text;
    return text.left(query) + (fragment >= 0 ? text.mid(fragment) : QString());
}

QString failureReason(Platform::ScriptError error)
{
    switch (error) {
    case Platform::ScriptError::thrown:
        return u"the script does not parse or threw an exception"_s;
    case Platform::ScriptError::timedOut:
        return u"the script ran past its time limit and was stopped"_s;
    case Platform::ScriptError::missingFunction:
        return u"the script defines no function “transform”"_s;
    case Platform::ScriptError::noValue:
        return u"the function returned undefined or null"_s;
    case Platform::ScriptError::workerEnded:
        return u"the script went past its memory limit, or the engine crashed"_s;
    }
    return u"unknown"_s;
}

} // namespace

TransformService::TransformService(std::unique_ptr<Platform::Script> script)
    : m_script(std::move(script)), m_queue(std::make_unique<Platform::DispatchQueue>(u"TransformService.Queue"_s))
{}

// Defined here because the header only forward-declares the engine and the queue, and `unique_ptr`
// needs the complete types to delete them. The queue is declared last and so is destroyed before
// the script its jobs use.
TransformService::~TransformService() = default;

std::optional<QString> TransformService::transform(const Transform& transform, const QString& text) const
{
    // A built-in wins over any script text in the same entry. It runs directly on the calling
    // thread and always yields a result.
    if (transform.builtIn)
        return applyBuiltIn(*transform.builtIn, text);
    if (!m_script)
        return std::nullopt;
    // Only the copy handed to the engine is altered; the transform keeps its script as written.
    // `check` does the same, so both run the same source.
    const QString source = Toolcrate::String::replacingSmartQuotes(transform.script);
    auto result = m_script->call(source, u"transform"_s, {{u"text"_s, text}});
    // Every failure of a user script means the same to the caller: keep the text it had. No pane shows why, so
    // the log does, naming the transform and never the text.
    if (!result) {
        qCWarning(Platform::Log::paste).noquote() << u"The transform “%1” (%2) gave no result: %3"_s.arg(
            transform.name, transform.id.toString(QUuid::WithoutBraces), failureReason(result.error()));
        return std::nullopt;
    }
    return std::move(*result);
}

void TransformService::transform(const Transform& transform, const QString& text, QObject* context,
                                 std::function<void(std::optional<QString>)> done) const
{
    // Turns null when `context` is destroyed. It is tested on the main queue, right before `done`
    // is called, rather than when the job starts.
    QPointer<QObject> guard(context);
    // The transform and the text are copied, since the caller's may be gone when the job runs.
    // `this` is captured bare, so the service must outlive its queued jobs. The lambda is mutable
    // so that `done` can be moved on to the second hop.
    m_queue->async([this, guard, transform, text, done = std::move(done)]() mutable {
        // `this->` is needed because the captured parameter `transform` hides the method of that
        // name.
        std::optional<QString> result = this->transform(transform, text);
        Platform::DispatchQueue::main().async([guard, done = std::move(done), result = std::move(result)] {
            if (guard)
                done(result);
        });
    });
}

void TransformService::check(const QString& script, QObject* context,
                             std::function<void(std::optional<Platform::ScriptError>)> done) const
{
    QPointer<QObject> guard(context);
    m_queue->async([this, guard, script, done = std::move(done)]() mutable {
        // Starting from a failure means that without an engine the check reports `thrown` instead
        // of passing the script.
        std::optional<Platform::ScriptError> failure = Platform::ScriptError::thrown;
        if (m_script) {
            // Any returned value counts as success and is discarded; a script that works on this
            // sample may still fail on another text.
            const auto result = m_script->call(Toolcrate::String::replacingSmartQuotes(script), u"transform"_s,
                                               {{u"text"_s, u"Clipnest"_s}});
            failure = result ? std::nullopt : std::optional(result.error());
        }
        Platform::DispatchQueue::main().async([guard, done = std::move(done), failure] {
            if (guard)
                done(failure);
        });
    });
}

QString TransformService::applyBuiltIn(BuiltInTransform builtIn, const QString& text)
{
    switch (builtIn) {
    case BuiltInTransform::uppercase:
        return text.toUpper();
    case BuiltInTransform::lowercase:
        return text.toLower();
    case BuiltInTransform::capitalizeWords:
        return capitalizeWords(text);
    case BuiltInTransform::trimTrailingWhitespaces:
        return trimmed(text, isSpaceOrTab);
    case BuiltInTransform::trimTrailingNewlines:
        return trimmed(text, isNewline);
    // Only line feeds that touch form a run, so a line holding just a space stays: "a\n \nb" is
    // unchanged, and so are lines ended by "\r\n".
    case BuiltInTransform::removeEmptyLines:
        return collapsingRuns(
            text, [](QChar c) { return c == u'\n'; }, u'\n', 2);
    case BuiltInTransform::removeWhitespaces:
        return removeWhitespaces(text);
    case BuiltInTransform::removeExtraWhitespaces:
        return collapsingRuns(text, isSpaceClass, u' ', 1);
    case BuiltInTransform::removeTrackingsInUrl:
        return removeTrackingsInUrl(text);
    }
    return text;
}

// The reference is valid only as long as the service lives.
Platform::DispatchQueue& TransformService::queue() const
{
    return *m_queue;
}

} // namespace Clipnest
