// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ProcessMemory.h"
#include "MixedClips.h"

#include "Clipnest/list/ClipListModel.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/Database.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

constexpr int listedClips = 1000;

ClipListState*& holder()
{
    static ClipListState* shared = nullptr;
    return shared;
}

Database*& store()
{
    static Database* shared = nullptr;
    return shared;
}

/// Pictures as a decoder hands them back: one per clip at the cell's size, on a later turn of the loop.
ClipPictures drawnPictures()
{
    ClipPictures pictures;
    pictures.picture = [](const ClipboardItem&, QSize size, ClipPictures::Done done) {
        QImage image(size.width(), size.height() * 3 / 4, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, Qt::darkCyan);
        gradient.setColorAt(1, Qt::darkMagenta);
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QTimer::singleShot(0, qApp, [done = std::move(done), image] { done(image); });
    };
    return pictures;
}

QSize windowSize(ListDisplay display)
{
    switch (display) {
    case ListDisplay::vertical:
        return {292, 800};
    case ListDisplay::horizontal:
        return {1280, 292};
    case ListDisplay::grid:
        break;
    }
    return {1280, 800};
}

/// Moves the list on by one step of a wheel or a held arrow key, back to the start at the end.
void scrollStep(CollectionView& view)
{
    QScrollBar* bar = view.display() == ListDisplay::horizontal ? view.horizontalScrollBar() : view.verticalScrollBar();
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 60);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// One frame of the list while it scrolls: the step and the repaint of everything it shows.
void scrollFrame(benchmark::State& state)
{
    const auto display = static_cast<ListDisplay>(state.range(0));
    CollectionView view(display, *holder(), drawnPictures());
    view.resize(windowSize(display));
    view.show();
    settle();
    QImage frame(view.viewport()->size() * view.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(view.devicePixelRatio());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        scrollStep(view);
        view.viewport()->render(&frame);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // Pictures asked for by this frame arrive between frames, as they do on screen.
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    if (view.model()->rowCount() != listedClips)
        state.SkipWithError("short list");
}
BENCHMARK(scrollFrame)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new clip on top of a list of 1,000: the publication applied as row changes.
void applyInsertAtTop(benchmark::State& state)
{
    const std::vector<ClipboardItem> before = holder()->items();
    std::vector<ClipboardItem> after = before;
    ClipboardItem added = before.front();
    added.id = QUuid::createUuid();
    after.insert(after.begin(), added);
    ClipListModel model;
    for (auto _ : state) {
        model.setItems(before);
        QElapsedTimer timer;
        timer.start();
        model.setItems(after);
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(applyInsertAtTop)->UseManualTime()->Unit(benchmark::kMillisecond);

// The resident memory once every row of the vertical list was shown and its picture kept.
void residentWithThumbnails(benchmark::State& state)
{
    // The scroll cases' windows are closed by now; the program gives back what a closed list's window left a
    // few seconds after it closed, so this one opens on the heap a running program has.
    store()->giveMemoryBack();
    store()->backgroundContext()->performAndWait([] {});
    for (auto _ : state) {
        CollectionView view(ListDisplay::vertical, *holder(), drawnPictures());
        view.resize(windowSize(ListDisplay::vertical));
        view.show();
        settle();
        QScrollBar* bar = view.verticalScrollBar();
        for (int value = 0; value <= bar->maximum(); value += 400) {
            bar->setValue(value);
            view.viewport()->repaint();
            settle();
        }
        for (int i = 0; i < 5; ++i) {
            QEventLoop loop;
            QTimer::singleShot(ClipListModel::pictureDelay * 2, &loop, &QEventLoop::quit);
            loop.exec();
        }
        state.counters["rss_mb"] = static_cast<double>(MixedClips::residentBytes()) / (1024.0 * 1024.0);
        // What the system pays: the process's own written pages, in memory or swapped out.
        const qint64 self = QCoreApplication::applicationPid();
        state.counters["anon_mb"] =
            processMemoryMegabytes(self, "Private_Dirty") + processMemoryMegabytes(self, "Swap");
    }
}
BENCHMARK(residentWithThumbnails)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Keeps the memory counters for the closing table.
class ListReporter : public MixedClips::TargetReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        TargetReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (const auto found = run.counters.find("rss_mb"); found != run.counters.end())
                residentMegabytes = found->second;
            if (const auto found = run.counters.find("anon_mb"); found != run.counters.end())
                anonymousMegabytes = found->second;
        }
    }
    double residentMegabytes = 0;
    double anonymousMegabytes = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program's main does: the heap's bounds are fixed before any thread runs.
    Platform::Heap::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Platform::Paths::setRoot(folder.path());
    Database database({});
    if (!MixedClips::fill(database, listedClips))
        return 1;
    Preference settings;
    settings.fetchLimitSideWindow = Preference::FetchLimit::l1000;
    ClipListState list(ClipListState::Place::side, database, ClipListServices::none(), [settings] { return settings; });
    holder() = &list;
    store() = &database;
    {
        QEventLoop loop;
        QObject::connect(&list, &ClipListState::itemsChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
        list.reload();
        if (loop.exec() != 0) {
            std::fprintf(stderr, "the list did not load\n");
            return 1;
        }
    }

    benchmark::Initialize(&argc, argv);
    ListReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& ms = reporter.milliseconds;
    std::printf("\n%zu clips listed\n", list.items().size());
    bool met = true;
    met &= MixedClips::reportTarget("one frame while scrolling 1,000 mixed rows, vertical",
                                    MixedClips::value(ms, "scrollFrame/0/manual_time"), "ms", 8, true);
    met &= MixedClips::reportTarget("one frame while scrolling 1,000 mixed rows, horizontal",
                                    MixedClips::value(ms, "scrollFrame/1/manual_time"), "ms", 8, true);
    met &= MixedClips::reportTarget("one frame while scrolling 1,000 mixed rows, grid",
                                    MixedClips::value(ms, "scrollFrame/2/manual_time"), "ms", 8, true);
    met &= MixedClips::reportTarget("applying 1,000 records with one insert at the top",
                                    MixedClips::value(ms, "applyInsertAtTop/manual_time"), "ms", 2, true);
    met &= MixedClips::reportTarget("RSS with 1,000 rows and their thumbnails", reporter.residentMegabytes, "MB", 60,
                                    true);
    std::printf("anonymous memory (Private_Dirty + Swap) at the same moment: %.2f MB\n", reporter.anonymousMegabytes);
    std::printf("%s\n", met ? "every target met" : "some targets MISSED");
    holder() = nullptr;
    store() = nullptr;
    return 0;
}
