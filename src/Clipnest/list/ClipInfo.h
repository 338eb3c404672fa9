// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Clipnest
{

struct ClipboardItem;

/// The one short line under every clip that tells its size: bytes of a file or of other data, the number of
/// files, an image's pixel size, or the characters (up to five lines) or lines of a text. Counts are plain
/// digits and one word for every count. Reads the full text of text clips, so it runs off the main thread.
namespace ClipInfo
{

QString text(const ClipboardItem& item);
QString textInfo(const QString& text);

} // namespace ClipInfo

} // namespace Clipnest
