// SPDX-License-Identifier: GPL-3.0-or-later
// How long the other manager's JSON export of 100,000 entries, each in a list of its own, takes to read.
#include "Clipnest/exchange/PasteNowImporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Clipnest;

namespace
{

// Times how long PasteNowImporter takes to decode a generated export held in memory. The JSON is
// built once, outside the timing, and decoded three times; the median is compared with the target
// and printed. A missed target still exits with 0, while an incomplete load exits with 1.
constexpr int entryCount = 100'000;
constexpr double targetMs = 3000;

QByteArray exportOf(int entries)
{
    QByteArray json = R"({"applications":[{"name":"Editor","bundleID":"org.example.Editor","path":"/usr/bin/ed"}],)"
                      R"("lists":[)";
    // The comma goes before every entry but the first, so two entries give "list 0","list 1" with
    // no trailing comma.
    for (int i = 0; i < entries; ++i)
        json += QByteArray(i ? "," : "") + R"({"name":"list )" + QByteArray::number(i) + "\"}";
    json += R"(],"items":[)";
    for (int i = 0; i < entries; ++i)
        json += QByteArray(i ? "," : "") + R"({"text":"entry )" + QByteArray::number(i) +
                R"(","timestamp":700000000,"appBundleID":"org.example.Editor","baseUniformType":"public.text",)"
                R"("pasteItemDataStructArray":[{"type":"public.utf8-plain-text"}],"listName":"list )" +
                QByteArray::number(i) + "\"}";
    // Closes the items array and the outer object; each item above names the list with its own
    // number.
    return json + "]}";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray json = exportOf(entryCount);
    std::vector<double> runs;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        const auto loaded = PasteNowImporter().decode(json);
        runs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        // Checked after the clock is read, so the check adds nothing to the measured time.
        if (!loaded || loaded->items.size() != size_t(entryCount)) {
            std::fprintf(stderr, "the export did not load whole\n");
            return 1;
        }
    }
    std::sort(runs.begin(), runs.end());
    // The middle of three sorted runs, so one slow round does not decide the verdict; the index
    // relies on the round count.
    const double median = runs[1];
    std::printf("TARGET %s PasteNow export of %d entries in as many lists read: %.0f ms (target < %.0f ms)\n",
                median < targetMs ? "met" : "MISSED", entryCount, median, targetMs);
    return 0;
}
