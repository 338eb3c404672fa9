// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Clipnest
{

/// The quit confirmation: a modal alert on the main thread.
namespace AskToQuitService
{

/// True when the user chose "quit", false for "cancel" or a closed alert.
bool ask();

} // namespace AskToQuitService

} // namespace Clipnest
