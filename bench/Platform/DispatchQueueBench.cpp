// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/DispatchQueue.h"

#include <QString>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

// A round trip through a serial queue: the cost every hop to a named queue pays.
static void syncRoundTrip(benchmark::State& state)
{
    Platform::DispatchQueue queue(u"Bench.Queue"_s);
    int counter = 0;
    for (auto _ : state)
        queue.sync([&] { ++counter; });
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(syncRoundTrip);

BENCHMARK_MAIN();
