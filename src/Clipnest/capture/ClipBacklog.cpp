// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipBacklog.h"

namespace Clipnest
{

// Holds waiting clips in a queue with a running byte total, both guarded by one mutex. `keep`
// appends at the back, while `takeFirst` and `putBackFirst` work at the front, so a clip refused
// again keeps its place. Passing the bound sets a pause that lasts until `takeFirst` finds the
// queue empty.
ClipBacklog::ClipBacklog(qint64 byteLimit) : m_byteLimit(byteLimit) {}

ClipBacklog::Change ClipBacklog::keep(Entry entry)
{
    const qint64 size = approximateBytes(entry.detection);
    std::lock_guard lock(m_mutex);
    if (m_isPaused)
        return Change::none;
    // With a bound of 64 MB and 60 MB waiting, a 4 MB clip still fits; a 5 MB one is dropped and
    // pauses the backlog, after which even small clips are turned away.
    if (m_bytes + size > m_byteLimit) {
        m_isPaused = true;
        return Change::paused;
    }
    const bool wasEmpty = m_entries.empty();
    m_bytes += size;
    m_entries.push_back(std::move(entry));
    return wasEmpty ? Change::started : Change::none;
}

std::optional<ClipBacklog::Entry> ClipBacklog::takeFirst()
{
    std::lock_guard lock(m_mutex);
    // Taking the last clip does not end the pause, only the next call does, so a last clip that is
    // put back leaves it in force.
    if (m_entries.empty()) {
        // Everything waiting is written: copies are taken again.
        m_isPaused = false;
        return std::nullopt;
    }
    Entry entry = std::move(m_entries.front());
    m_entries.pop_front();
    m_bytes -= approximateBytes(entry.detection);
    return entry;
}

void ClipBacklog::putBackFirst(Entry entry)
{
    std::lock_guard lock(m_mutex);
    // The bound is not checked: this clip was already accepted once.
    m_bytes += approximateBytes(entry.detection);
    m_entries.push_front(std::move(entry));
}

bool ClipBacklog::isEmpty() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.empty();
}

qsizetype ClipBacklog::count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<qsizetype>(m_entries.size());
}

bool ClipBacklog::isPaused() const
{
    std::lock_guard lock(m_mutex);
    return m_isPaused;
}

qint64 ClipBacklog::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

qint64 ClipBacklog::approximateBytes(const Detection& detection)
{
    qint64 size = detection.string.size() * qint64(sizeof(QChar)) + detection.utf8.size() + detection.meta.size;
    std::visit(
        [&size](const auto& payload) {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, DetectedContent::RichText>) {
                size += payload.data.size();
            } else if constexpr (std::is_same_v<Payload, DetectedContent::Image>) {
                // A null picture matches neither form and adds nothing.
                if (const auto* decoded = std::get_if<QImage>(payload.picture.get()))
                    size += decoded->sizeInBytes();
                else if (const auto* encoded = std::get_if<Platform::EncodedImage>(payload.picture.get()))
                    size += encoded->data().size();
            }
        },
        detection.content.payload());
    return size;
}

} // namespace Clipnest
