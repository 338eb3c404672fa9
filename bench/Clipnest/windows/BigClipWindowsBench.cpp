// SPDX-License-Identifier: GPL-3.0-or-later
// The side window and the main window over 100,000 clips, once with one 30 MiB text among them and once without:
// the anonymous memory each window takes while shown and keeps a minute after it closed. Each history runs in a process
// of its own, so neither inherits the other's heap; the figures are those of the big clip's run beside the plain run's.
#include "../ProcessMemory.h"
#include "MixedClips.h"

#include "Clipnest/list/ClipActions.h"
#include "Clipnest/list/ClipKeyMap.h"
#include "Clipnest/list/ClipListServices.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/SideWindowQuickMode.h"
#include "Clipnest/model/AppLoader.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/windows/MainWindowController.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Paths.h"
#include "Platform/store/Context.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

constexpr int storedClips = 100'000;
constexpr qsizetype bigClipBytes = 30 * 1024 * 1024;
constexpr double sameWindowTargetMb = 10;
constexpr double closedWindowTargetMb = 2;
/// How long after closing a window its memory is read.
constexpr int afterClosingMs = 60'000;
/// A run's figures: each window's shown and closed, then the memory before any window opened.
constexpr int figureCount = 7;

double anonymousMb()
{
    return processMemoryMegabytes(getpid(), "Anonymous");
}

/// The C library heap's blocks in use, arenas and mapped blocks together: what of the anonymous memory the
/// program's objects hold, beside the pages of free room, thread stacks and driver mappings.
double heapInUseMb()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
}

/// A reading of both.
struct Reading
{
    double anonymous = anonymousMb();
    double heap = heapInUseMb();

    Reading since(const Reading& before) const
    {
        Reading difference = *this;
        difference.anonymous -= before.anonymous;
        difference.heap -= before.heap;
        return difference;
    }
};

/// Runs the event loop for `ms`, so queued loads, info lines and pictures arrive.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Waits until `list` published clips; false after ten seconds without.
bool waitForClips(ClipListState& list)
{
    if (list.loadingState().isLoading() || list.items().empty()) {
        QEventLoop loop;
        QObject::connect(&list, &ClipListState::itemsChanged, &loop, [&] {
            if (!list.items().empty())
                loop.quit();
        });
        QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0)
            return false;
    }
    return true;
}

/// One run over a history of its own: the window figures as "side-shown side-closed main-shown main-closed
/// searched-side-shown searched-side-closed", each the anonymous megabytes above those before the window opened, a
/// closed one's a minute after it closed; then the anonymous megabytes before any window opened. Then the same
/// figures of the heap's blocks in use.
int measure(bool bigClip)
{
    QTemporaryDir folder;
    Platform::Paths::setRoot(folder.path());
    Database database({});
    if (!MixedClips::fill(database, storedClips))
        return 1;
    if (bigClip) {
        StoredClip big;
        big.id = QUuid::createUuid();
        big.createdAt = QDateTime::currentDateTimeUtc().addSecs(1);
        big.itemType = u"Text"_s;
        big.appName = u"Editor"_s;
        big.appBundleId = u"org.example.Editor"_s;
        big.appUrl = QUrl(u"file:///usr/share/applications/org.example.Editor.desktop"_s);
        big.device = u"mac"_s;
        big.pbType = u"public.utf8-plain-text"_s;
        QString text;
        text.reserve(bigClipBytes);
        const QString line = u"a line of a very long text, such as a log file copied whole from an editor\n"_s;
        while (text.size() + line.size() <= bigClipBytes)
            text += line;
        big.string = std::move(text);
        const auto context = database.backgroundContext();
        context->performAndWait([&] {
            (void)context->insert(StoredClip::entityName, big.values());
            (void)context->save();
        });
    }
    // As the program does a few seconds after a capture, so the run starts from the heap a running program has.
    database.giveMemoryBack();
    database.backgroundContext()->performAndWait([] {});
    Store settings;
    QSettings defaults(folder.path() + u"/defaults.ini"_s, QSettings::IniFormat);
    AppLoader apps(database);
    FolderLoader folders(database, defaults);
    apps.load(database.backgroundContext());
    folders.load(database.backgroundContext());
    settle(500);

    Reading figures[figureCount];
    figures[figureCount - 1] = Reading();
    // The side window twice: shown over every clip, then with a search typed in it.
    for (const bool searched : {false, true}) {
        ClipListState list(ClipListState::Place::side, database, ClipListServices::none(),
                           [&settings] { return settings.preference(); });
        SideWindowController sideWindowController(settings);
        sideWindowController.attachList(
            list, [&] { return new SideWindowView(list, settings, {.isMovable = [] { return false; }}); },
            [] { return std::optional<QKeyCombination>(); });
        QObject::connect(&sideWindowController, &SideWindowController::showsSideWindowChanged, &sideWindowController,
                         [&sideWindowController](bool shows) { sideWindowController.placeSideWindow(shows); });
        const Reading before;
        list.quickMode().handleToggleSideWindowPress();
        if (!waitForClips(list))
            return 1;
        QImage frame(QSize(284, 1000), QImage::Format_ARGB32_Premultiplied);
        sideWindowController.window().render(&frame);
        if (searched) {
            list.setSideWindowSelection(ClipListState::Side::Selection::search(), QString());
            // Typed a key at a time, as the search field sends them, each after the list showed the last one's.
            for (const QString& typed : {u"l"_s, u"li"_s, u"lin"_s, u"line"_s}) {
                list.setSearchText(typed);
                settle(700);
                sideWindowController.window().render(&frame);
            }
        }
        // The frame is this benchmark's, not the window's.
        frame = QImage();
        settle(2000);
        const int at = searched ? 4 : 0;
        figures[at] = Reading().since(before);
        sideWindowController.setShowsSideWindow(false);
        settle(afterClosingMs);
        figures[at + 1] = Reading().since(before);
    }
    {
        MainWindowController manager(MainCollaborators{
            .store = settings,
            .database = database,
            .apps = apps,
            .folders = folders,
            .listServices = ClipListServices::none(),
            .settingsPath = folder.path() + u"/defaults.ini"_s,
        });
        const Reading before;
        manager.show(Category::all());
        if (!waitForClips(manager.window().listState()))
            return 1;
        (void)manager.window().grab();
        settle(2000);
        figures[2] = Reading().since(before);
        manager.window().close();
        settle(afterClosingMs);
        figures[3] = Reading().since(before);
    }
    for (const Reading& figure : figures)
        std::printf("%.2f ", figure.anonymous);
    for (const Reading& figure : figures)
        std::printf("%.2f ", figure.heap);
    std::printf("\n");
    return 0;
}

/// The figures of one run in a child process, anonymous then heap in use; empty when it failed.
QList<double> run(const QString& variant)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--history"_s, variant});
    if (!child.waitForFinished(600'000) || child.exitCode() != 0)
        return {};
    QList<double> figures;
    for (const QString& figure : QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' '))
        figures.append(figure.toDouble());
    return figures.size() == 2 * figureCount ? figures : QList<double>{};
}

void target(const char* name, double figure, double target)
{
    std::printf("TARGET %s %s: %.2f MB (target <= %.0f MB)\n", figure <= target ? "met" : "MISSED", name, figure,
                target);
}

} // namespace

int main(int argc, char** argv)
{
    // As the program's start does.
    Platform::Heap::returnLargeBlocksWhenFreed();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == u"--history")
        return measure(arguments[2] == u"big");

    const QList<double> plain = run(u"plain"_s);
    const QList<double> big = run(u"big"_s);
    if (plain.isEmpty() || big.isEmpty()) {
        std::printf("TARGET MISSED side window with a 30 MiB clip: not measured (target <= %.0f MB)\n",
                    sameWindowTargetMb);
        return 1;
    }
    const char* names[figureCount - 1] = {"side window shown",  "side window hidden",   "main window open",
                                          "main window closed", "side window searched", "searched side hidden"};
    std::printf("anonymous memory before any window opened: %.2f MB without the big clip, %.2f MB with it\n",
                plain[figureCount - 1], big[figureCount - 1]);
    std::printf("anonymous memory each window takes, MB, over %d clips (a closed one's a minute after), and of it the "
                "heap's blocks in use:\n",
                storedClips);
    for (int i = 0; i < figureCount - 1; ++i) {
        std::printf("  %-20s without the big clip %7.2f (heap %6.2f), with one 30 MiB clip %7.2f (heap %6.2f)\n",
                    names[i], plain[i], plain[figureCount + i], big[i], big[figureCount + i]);
    }
    target("side window shown, one 30 MiB clip beside none", big[0] - plain[0], sameWindowTargetMb);
    target("side window hidden, one 30 MiB clip beside none", big[1] - plain[1], sameWindowTargetMb);
    target("main window open, one 30 MiB clip beside none", big[2] - plain[2], sameWindowTargetMb);
    target("main window closed, one 30 MiB clip beside none", big[3] - plain[3], sameWindowTargetMb);
    for (const auto& [history, figures] : {std::pair{"", plain}, std::pair{", one 30 MiB clip", big}}) {
        const std::string suffix = std::string(", kept a minute after") + history;
        target(("side window shown and hidden" + suffix).c_str(), figures[1], closedWindowTargetMb);
        target(("side window searched and hidden" + suffix).c_str(), figures[5], closedWindowTargetMb);
        target(("main window opened and closed" + suffix).c_str(), figures[3], closedWindowTargetMb);
    }
    return 0;
}
