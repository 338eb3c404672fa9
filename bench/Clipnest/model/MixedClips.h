// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchTarget.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

/// Clips as a busy clipboard collects them: mostly texts of every length, then links, rich text with its data,
/// images, files, colours and emoji. The same seed gives the same clips.
namespace MixedClips
{

/// Words made of random syllables, so the vocabulary is large as in real clips; about one clip in a hundred
/// mentions an invoice, which is what the search benchmark looks for.
inline QString words(QRandomGenerator& random, int count)
{
    static const QStringList syllables = QStringLiteral("ka lo mi ne ra tu be so fi gu an el or is us ßa σί çe ve "
                                                        "dra pri sto qua ny zo wy ex om")
                                             .split(u' ');
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u' ';
        const int length = 1 + random.bounded(4);
        for (int j = 0; j < length; ++j)
            text += syllables[random.bounded(static_cast<int>(syllables.size()))];
        if (i == 0 && random.bounded(100) == 0)
            text += QStringLiteral(" Invoice");
    }
    return text;
}

inline Clipnest::StoredClip clip(QRandomGenerator& random, int n, qint64 baseMs)
{
    using namespace Qt::Literals::StringLiterals;
    Clipnest::StoredClip item;
    item.id = Clipnest::StoredClip::newId(); // as the clip writer makes them
    item.createdAt = QDateTime::fromMSecsSinceEpoch(baseMs + n * 1000LL, Qt::UTC);
    item.appName = n % 3 ? u"Editor"_s : u"Browser"_s;
    item.appBundleId = n % 3 ? u"org.example.Editor"_s : u"org.example.Browser"_s;
    item.appUrl = QUrl(u"file:///usr/share/applications/"_s + *item.appBundleId + u".desktop"_s);
    item.device = u"mac"_s;
    item.pbType = u"public.utf8-plain-text"_s;
    const int kind = random.bounded(100);
    if (kind < 60) {
        item.itemType = u"Text"_s;
        const int length = random.bounded(100) < 90 ? 3 + random.bounded(30) : 200 + random.bounded(400);
        item.string = words(random, length) + u' ' + QString::number(n);
    } else if (kind < 75) {
        item.itemType = u"Link"_s;
        item.string = u"https://example.org/page/%1?q=%2"_s.arg(n).arg(random.bounded(1000));
        item.contentLinkUrl = QUrl(*item.string);
        item.contentLinkTitle = words(random, 5);
    } else if (kind < 83) {
        item.itemType = u"Rich Text"_s;
        item.string = words(random, 40);
        item.contentRichTextData = (u"{\\rtf1\\ansi "_s + *item.string + u"}"_s).toUtf8().repeated(4);
        item.pbType = u"public.rtf,public.html,public.utf8-plain-text"_s;
    } else if (kind < 90) {
        item.itemType = u"Image"_s;
        item.contentImageWidth = 800;
        item.contentImageHeight = 600;
        item.contentFileSize = 480'000;
        item.pbType = u"public.png"_s;
    } else if (kind < 95) {
        item.itemType = u"File"_s;
        item.contentFileUrl = QUrl::fromLocalFile(u"/home/user/Documents/report-%1.pdf"_s.arg(n));
        item.string = item.contentFileUrl->toLocalFile();
        item.contentFileSize = 120'000;
    } else if (kind < 98) {
        item.itemType = u"Color"_s;
        item.string = item.contentColor =
            u"#%1"_s.arg(static_cast<qint64>(random.bounded(0xffffff)), 6, 16, QChar(u'0'));
    } else {
        item.itemType = u"Emoji"_s;
        item.string = item.contentEmoji = u"🎉"_s;
    }
    return item;
}

/// The process's resident memory in bytes, from /proc.
inline long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    return -1;
}

/// Remembers each benchmark's mean time per iteration, so the program can end with its targets.
class TargetReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
    }
    std::map<std::string, double> milliseconds;
};

/// The figure of one benchmark, or 0 when it did not run or failed.
inline double value(const std::map<std::string, double>& figures, const std::string& name)
{
    const auto found = figures.find(name);
    return found == figures.end() ? 0 : found->second;
}

/// The verdict line of one target; a figure of 0 or less was not measured.
inline bool reportTarget(const char* what, double figure, const char* unit, double target, bool atMost)
{
    return BenchTarget::report(what, figure > 0 ? std::optional(figure) : std::nullopt, unit,
                               atMost ? BenchTarget::Bound::below : BenchTarget::Bound::atLeast, target);
}

/// Sets `database` up and stores `count` mixed clips a second apart, the newest now, saving every 1,000 so the
/// write stays small; false, with a message, when the store cannot be opened.
inline bool fill(Clipnest::Database& database, int count)
{
    database.setup(false);
    const auto context = database.backgroundContext();
    if (!context) {
        std::fprintf(stderr, "cannot open the store\n");
        return false;
    }
    QRandomGenerator random(42);
    const qint64 base = QDateTime::currentMSecsSinceEpoch() - count * 1000LL;
    for (int first = 0; first < count; first += 1000) {
        context->performAndWait([&] {
            for (int n = first; n < std::min(first + 1000, count); ++n)
                (void)context->insert(Clipnest::StoredClip::entityName, clip(random, n, base).values());
            (void)context->save();
        });
    }
    // A history this size has long had the entries the store writes in the background after a bulk write.
    database.container()->waitForSearchIndex();
    return true;
}

} // namespace MixedClips
