// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <variant>

namespace Clipnest
{

/// One of the ten numbered paste stacks: its entries, in display order (0 on top), and the ids of the
/// selected entries. Entries live in memory only. Main thread only; `Item` values go anywhere.
class PasteStack : public QObject
{
    Q_OBJECT

public:
    /// What one entry puts on the pasteboard: a plain string or an image.
    using PasteboardWriter = std::variant<QString, QImage>;
    /// The copy-and-paste transform chain a text passes through before it is written.
    using TextTransform = std::function<QString(const QString&)>;

    struct Item
    {
        QUuid id;
        /// The copied text; for an image the plain text that came with it, usually empty.
        QString text;
        std::optional<QImage> image;

        /// An entry with a new random id.
        static Item make(QString text, std::optional<QImage> image = std::nullopt);

        /// The transformed text first (when there is any, white space included), then the image.
        QList<PasteboardWriter> pasteboardWriters(const TextTransform& transform) const;

        friend bool operator==(const Item& a, const Item& b)
        {
            return a.id == b.id && a.text == b.text && a.image == b.image;
        }
    };

    explicit PasteStack(int id, QObject* parent = nullptr);

    int id() const { return m_id; }
    const QList<Item>& items() const { return m_items; }
    const QSet<QUuid>& selection() const { return m_selection; }

    /// The entry that a paste or the list's scrolling acts on: the first entry, in list order, that is
    /// selected; none when no selected id names an entry.
    std::optional<Item> selectedItem() const;
    std::optional<qsizetype> indexOf(const QUuid& id) const;

    void setItems(QList<Item> items);
    void setSelection(QSet<QUuid> selection);

    /// Selects only `item`, or nothing.
    void select(const std::optional<Item>& item);
    /// Selects the first entry when nothing is selected; a selection that names no entry stays as it is.
    void selectFirstIfNeeded();
    /// Removes the selected entries, keeping the order of the rest, and drops their ids from the selection.
    void removeSelected();
    /// Removes the entries with these ids and drops the ids from the selection.
    void removeItems(const QSet<QUuid>& ids);
    /// Empties the stack and its selection.
    void removeAll();
    /// Reverses the order of the entries; the selection stays.
    void flip();
    /// Moves the entries at `rows` so that they stand, in their order, before the entry that stood at
    /// `destination` (the end when it equals the count).
    void move(const QList<qsizetype>& rows, qsizetype destination);

signals:
    void itemsChanged();
    void selectionChanged();

private:
    const int m_id;
    QList<Item> m_items;
    QSet<QUuid> m_selection;
};

size_t qHash(const PasteStack::Item& item, size_t seed = 0);

} // namespace Clipnest
