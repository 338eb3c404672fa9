// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Platform
{

/// The heavy engines (text recognition, barcodes, scripts, sound) live in modules of the program's own, shared
/// objects that are loaded on first use, so an idle program carries none of their libraries. A module is looked
/// for in the "modules" folder beside the program, in the build tree as once installed. Callable from any thread.
namespace EngineModule
{

/// The address of `symbol` in the module `name` ("clipnest-vision" ...), loading it on the first call; nullptr,
/// with one warning per module, when the module or a library it needs cannot be loaded.
void* resolve(const QString& name, const char* symbol);

/// The path of the helper program `name` where the modules are looked for; empty when it is in none of those
/// folders.
QString locate(const QString& name);

/// Also looks in `folder`, after the one beside the program: for a program that is not kept beside the modules,
/// such as a test.
void addFolder(const QString& folder);

/// `resolve` as a pointer to a function of type `Function`.
template <typename Function> Function* function(const QString& name, const char* symbol)
{
    return reinterpret_cast<Function*>(resolve(name, symbol));
}

} // namespace EngineModule

} // namespace Platform
