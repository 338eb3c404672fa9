// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/// The program's own code and constants, as mapped from its file.
namespace Platform::ProgramCode
{

/// Takes the pages of the program's read-only segments out of its resident set. They stay in the system's file
/// cache, where they are the first the system reclaims, and the ones still run come back from there on first use.
/// A launch runs much code the idle program never runs again (the store's set-up above all), so call it once when
/// the launch is done, not in a loop. False when the system refused, or a debugger is attached. Any thread.
bool giveBack();

} // namespace Platform::ProgramCode
