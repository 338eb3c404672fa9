// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardChecker.h"

namespace Clipnest
{

namespace
{

/// Texts up to this many UTF-16 units are kept whole: comparing them is cheaper than a digest.
constexpr qsizetype keptTextLength = 64 * 1024;

} // namespace

ClipboardChecker::Kept ClipboardChecker::withDigest(const Detection& detection)
{
    Kept kept{detection, {}};
    if (!detection.utf8.isEmpty()) {
        // The bytes stand for both the plain text and the text payload, each digested as the decoded texts are.
        const QByteArray digest = CanonicalText::digest(QByteArrayView(detection.utf8));
        kept.textDigest = digest + digest;
    } else {
        kept.textDigest = CanonicalText::digest(detection.string);
        if (const auto* text = detection.content.as<DetectedContent::Text>())
            kept.textDigest += CanonicalText::digest(text->string);
    }
    // The text payload may hold the text a second time; the other payloads and the raw data share the bytes
    // read from the pasteboard, which the take-over keeps anyway.
    kept.detection.string = QString();
    kept.detection.utf8 = QByteArray();
    if (kept.detection.content.is<DetectedContent::Text>())
        kept.detection.content = DetectedContent::Text{};
    return kept;
}

bool ClipboardChecker::isRepeat(const Detection& detection) const
{
    if (!m_previous)
        return false;
    if (m_previous->textDigest.isEmpty() && !detection.isLongerThan(keptTextLength))
        return m_previous->detection == detection;
    // A long text on either side: both by their digests, as a short text may be canonically equal to a long one.
    const Kept candidate = withDigest(detection);
    const Kept previous = m_previous->textDigest.isEmpty() ? withDigest(m_previous->detection) : *m_previous;
    return candidate.textDigest == previous.textDigest && candidate.detection == previous.detection;
}

void ClipboardChecker::setPreviousDetection(const Detection& detection)
{
    m_previous = detection.isLongerThan(keptTextLength) ? withDigest(detection) : Kept{detection, {}};
}

} // namespace Clipnest
