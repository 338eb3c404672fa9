// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace Clipnest
{

/// The visible text of copied HTML.
namespace HtmlText
{

/// Reads `html` (UTF-8) without loading anything it names: no style sheet, picture or other file is opened and
/// nothing is fetched, so pasted markup cannot make the program touch the disk or the network. Any thread.
QString plainText(const QByteArray& html);

} // namespace HtmlText

} // namespace Clipnest
