// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/StoreSchema.h"
#include "Clipnest/model/StoredClip.h"
#include "Platform/cloud/CloudSync.h"
#include "Platform/store/Context.h"
#include "Platform/store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Times a sync of 10,000 clips through a shared folder, first the writing side and then the
// merging side. One long-lived writer store serves both benchmarks, so the merge case continues
// from whatever clips the write case left. Each pass edits the writer's clips with the clock
// paused, then syncs. For merging, the writer's mirror is copied into the reader's before the
// reader syncs, which stands in for the transport between two devices.
constexpr int changedClips = 10'000;

struct Side
{
    explicit Side(const QString& root) : mirror(root + u"/mirror"_s)
    {
        QDir().mkpath(root);
        store = *Platform::Store::open(root + u"/clips.sqlite"_s, StoreSchema::model());
        context = *store->newContext(u"Bench"_s);
        sync = *Platform::CloudSync::make(store, {.zoneFolder = mirror});
    }
    QString mirror;
    std::shared_ptr<Platform::Store> store;
    std::shared_ptr<Platform::Context> context;
    std::shared_ptr<Platform::CloudSync> sync;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

Side& writer()
{
    // Passing folder().path() finishes the directory object first, so at exit it is destroyed
    // after this store, which still has its files open inside it.
    static Side side(folder().path() + u"/writer"_s);
    return side;
}

/// Fills the writer with the clips the first time; later calls change every one of them.
void changeEveryClip(int round)
{
    Side& side = writer();
    // Blocks until the edits are saved, so the sync that follows finds them in the store; it also
    // keeps the captured references valid.
    side.context->performAndWait([&] {
        if (side.context->count(Platform::FetchRequest(StoredClip::entityName)).value_or(0) == 0) {
            for (int i = 0; i < changedClips; ++i) {
                StoredClip item;
                item.id = QUuid::createUuid();
                item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i, Qt::UTC);
                item.itemType = u"Text"_s;
                item.string = u"clip %1 with some text that is about as long as a copied sentence"_s.arg(i);
                item.appName = u"Editor"_s;
                (void)side.context->insert(StoredClip::entityName, item.values());
            }
        } else {
            const auto objects = side.context->fetch(Platform::FetchRequest(StoredClip::entityName));
            // The round number in the text makes every pass differ from the one before.
            for (const auto& object : *objects)
                (void)side.context->update(object.objectId(), {{u"string"_s, u"changed in round %1"_s.arg(round)}});
        }
        (void)side.context->save();
    });
}

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // Keeps the path below the root: with from "/a/mirror", the file "/a/mirror/x/1" lands in
        // to + "/x/1".
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy refuses to overwrite, so without this a later pass would leave the old
        // records in place.
        QFile::remove(target);
        QFile::copy(source, target);
    }
}

// Writing 10,000 changed clips to the folder, one record file each.
void writeChangedClips(benchmark::State& state)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeEveryClip(round++);
        state.ResumeTiming();
        const auto outcome = writer().sync->syncNow();
        if (!outcome || outcome->written != changedClips)
            state.SkipWithError("not every clip was written");
    }
}
BENCHMARK(writeChangedClips)->Unit(benchmark::kMillisecond)->Iterations(3);

// Merging those 10,000 records into another device's store, the first time and after they changed again.
void mergeChangedClips(benchmark::State& state)
{
    // Starts past the rounds 0 to 2 of the write benchmark, so no text set here equals one already
    // stored.
    int round = 10;
    // Built once outside the loop: the first pass merges into an empty store, the next two into
    // one that already holds the clips.
    Side reader(folder().path() + u"/reader"_s);
    for (auto _ : state) {
        state.PauseTiming();
        changeEveryClip(round++);
        (void)writer().sync->syncNow();
        copyFolder(writer().mirror, reader.mirror);
        state.ResumeTiming();
        const auto outcome = reader.sync->syncNow();
        if (!outcome || outcome->merged != changedClips)
            state.SkipWithError("not every record was merged");
    }
}
BENCHMARK(mergeChangedClips)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
