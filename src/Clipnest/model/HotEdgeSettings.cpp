// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotEdgeSettings.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Reads and writes one delay in seconds through the same clamp, so an out-of-range number already
// in the store is corrected on reading too.
const QString delayKey = u"HotEdgeSettings.delay"_s;

double clamped(double seconds)
{
    // NaN and infinities become the default 0.2, while -1 becomes 0.
    return std::isfinite(seconds) ? std::max(0.0, seconds) : HotEdgeSettings::defaultDelay;
}

} // namespace

HotEdgeSettings::HotEdgeSettings(Toolcrate::UserDefaults store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{}

double HotEdgeSettings::delay() const
{
    return clamped(Toolcrate::readDefault<double>(m_store, delayKey).value_or(defaultDelay));
}

void HotEdgeSettings::setDelay(double seconds)
{
    const double value = clamped(seconds);
    m_store.set(delayKey, value);
    // Listeners get the clamped value, even if it is unchanged.
    emit delayChanged(value);
}

} // namespace Clipnest
