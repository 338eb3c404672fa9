// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Toolcrate
{

/// The themed groups of a symbol picker, in the order it shows them. Each symbol name resolves through the
/// kit's symbol table.
enum class SymbolCategory
{
    recent,
    object,
    human,
    nature,
    health,
    commerce,
    gaming,
    device,
    camera,
    transport,
};

/// The categories' icons and symbol lists, and the common symbols. Main thread only, like the symbol table.
namespace SymbolCategories
{

/// Every category, in the picker's order.
const QList<SymbolCategory>& allCases();
/// The symbol that stands for the category.
QString symbol(SymbolCategory category);
/// The category's symbols in order; the few newer ones are added only where a theme has their picture.
/// `recent` has none: the host fills it.
QStringList symbols(SymbolCategory category);
/// The common symbols, sorted by their character codes.
const QStringList& commonSymbols();
/// `symbol` when a theme has its picture, `fallback` otherwise.
QString availableSymbol(const QString& symbol, const QString& fallback);

} // namespace SymbolCategories

} // namespace Toolcrate
