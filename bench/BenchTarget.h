// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <optional>

/// The verdict of a benchmark's target, one line each, in the form scripts/run-benches.sh collects into the
/// closing table of `make bench`:
///     TARGET met <name>: <figure> (target <target>)
///     TARGET MISSED <name>: <figure> (target <target>)
namespace BenchTarget
{

/// How the figure must stand to the target.
enum class Bound
{
    below,
    atMost,
    atLeast,
    exactly,
};

inline const char* symbol(Bound bound)
{
    switch (bound) {
    case Bound::below:
        return "<";
    case Bound::atMost:
        return "<=";
    case Bound::atLeast:
        return ">=";
    case Bound::exactly:
        return "=";
    }
    return "?";
}

/// Prints the verdict of `figure` (in `unit`, which may be empty) against `target`; a figure that could not be
/// measured misses. Returns whether the target was met.
inline bool report(const char* name, std::optional<double> figure, const char* unit, Bound bound, double target)
{
    bool met = false;
    if (figure) {
        switch (bound) {
        case Bound::below:
            met = *figure < target;
            break;
        case Bound::atMost:
            met = *figure <= target;
            break;
        case Bound::atLeast:
            met = *figure >= target;
            break;
        case Bound::exactly:
            met = *figure == target;
            break;
        }
    }
    const char* space = unit[0] ? " " : "";
    if (figure)
        std::printf("TARGET %s %s: %.2f%s%s (target %s %g%s%s)\n", met ? "met" : "MISSED", name, *figure, space, unit,
                    symbol(bound), target, space, unit);
    else
        std::printf("TARGET MISSED %s: not measured (target %s %g%s%s)\n", name, symbol(bound), target, space, unit);
    std::fflush(stdout);
    return met;
}

} // namespace BenchTarget
