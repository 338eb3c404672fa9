// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteStack.h"

#include <QHashFunctions>

#include <algorithm>

namespace Clipnest
{

// Keeps an ordered list of entries and, apart from it, a set of selected ids, and announces
// changes to each with its own signal. Because the selection is held by id, reordering leaves it
// intact, while removal has to drop ids itself. Changes to the selection all pass through
// `setSelection`; the list is replaced through `setItems`, except that `flip` reverses it in
// place. Removal updates the entries before the selection, so a listener to `itemsChanged` may
// still see ids whose entries are gone.
PasteStack::Item PasteStack::Item::make(QString text, std::optional<QImage> image)
{
    return {QUuid::createUuid(), std::move(text), std::move(image)};
}

QList<PasteStack::PasteboardWriter> PasteStack::Item::pasteboardWriters(const TextTransform& transform) const
{
    QList<PasteboardWriter> writers;
    if (!text.isEmpty())
        writers.append(transform ? transform(text) : text);
    if (image)
        writers.append(*image);
    return writers;
}

size_t qHash(const PasteStack::Item& item, size_t seed)
{
    // Images that compare equal may be distinct objects, so only their presence is hashed.
    return qHashMulti(seed, item.id, item.text, item.image.has_value());
}

PasteStack::PasteStack(int id, QObject* parent) : QObject(parent), m_id(id) {}

// Walks the list and not the set, because a QSet has no dependable order; with several ids
// selected the topmost entry wins.
std::optional<PasteStack::Item> PasteStack::selectedItem() const
{
    for (const Item& item : m_items) {
        if (m_selection.contains(item.id))
            return item;
    }
    return std::nullopt;
}

std::optional<qsizetype> PasteStack::indexOf(const QUuid& id) const
{
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(), [&](const Item& item) { return item.id == id; });
    if (found == m_items.cend())
        return std::nullopt;
    return found - m_items.cbegin();
}

// Emits even when the new list equals the old one, and does not prune the selection, so ids may be
// left that name no entry.
void PasteStack::setItems(QList<Item> items)
{
    m_items = std::move(items);
    emit itemsChanged();
}

void PasteStack::setSelection(QSet<QUuid> selection)
{
    if (m_selection == selection)
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

void PasteStack::select(const std::optional<Item>& item)
{
    setSelection(item ? QSet<QUuid>{item->id} : QSet<QUuid>{});
}

void PasteStack::selectFirstIfNeeded()
{
    if (m_selection.isEmpty() && !m_items.isEmpty())
        select(m_items.first());
}

void PasteStack::removeSelected()
{
    removeItems(m_selection);
}

void PasteStack::removeItems(const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QUuid> removing = ids; // `ids` may be the selection itself
    QList<Item> kept;
    kept.reserve(m_items.size());
    for (const Item& item : std::as_const(m_items)) {
        if (!removing.contains(item.id))
            kept.append(item);
    }
    // Filtering only ever drops entries, so equal sizes mean that no id matched and listeners need
    // no signal.
    if (kept.size() != m_items.size())
        setItems(std::move(kept));
    // A removed entry must not stay selected: a later paste would find no entry and write nothing useful.
    setSelection(m_selection - removing);
}

void PasteStack::removeAll()
{
    setItems({});
    setSelection({});
}

void PasteStack::flip()
{
    if (m_items.size() < 2)
        return;
    std::reverse(m_items.begin(), m_items.end());
    emit itemsChanged();
}

void PasteStack::move(const QList<qsizetype>& rows, qsizetype destination)
{
    QList<qsizetype> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Rows outside the list are dropped: with three entries, the rows 2, -1, 2 and 5 come down to
    // row 2 alone.
    sorted.erase(
        std::remove_if(sorted.begin(), sorted.end(), [&](qsizetype row) { return row < 0 || row >= m_items.size(); }),
        sorted.end());
    if (sorted.isEmpty())
        return;
    destination = std::clamp<qsizetype>(destination, 0, m_items.size());
    QList<Item> moving;
    QList<Item> rest;
    // `destination` counts in the old list, so each moved row above it shifts the insertion point
    // up by one. Moving rows 0 and 2 of A B C D to 3 leaves B D and an insertion point of 1, which
    // gives B A C D.
    qsizetype insertAt = destination;
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (sorted.contains(row)) {
            moving.append(m_items.at(row));
            if (row < destination)
                --insertAt;
        } else {
            rest.append(m_items.at(row));
        }
    }
    for (qsizetype i = 0; i < moving.size(); ++i)
        rest.insert(insertAt + i, moving.at(i));
    // A drop that changes nothing, such as row 1 moved to 1 or 2, emits no signal.
    if (rest != m_items)
        setItems(std::move(rest));
}

} // namespace Clipnest
