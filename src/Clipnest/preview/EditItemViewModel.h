// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"
#include "Clipnest/model/Transform.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace Clipnest
{

class Database;
class LinkService;
class TransformService;
struct StoredClip;
struct ClipboardItem;

/// The state of one clip editor: the clip's text as loaded and as edited, the transform chosen in the picker,
/// and the load, apply and save steps. One per editor window; main thread only. Borrows its services.
class EditItemViewModel : public QObject
{
    Q_OBJECT

public:
    struct Bag
    {
        QString text;
        bool operator==(const Bag&) const = default;
    };

    /// Any may be missing: without a store nothing is saved, without a transform runner nothing is
    /// transformed, without a link service an edited link keeps no title or picture.
    struct Services
    {
        Database* database = nullptr;
        const TransformService* transforms = nullptr;
        LinkService* links = nullptr;
    };

    explicit EditItemViewModel(Services services, QObject* parent = nullptr);

    const Bag& original() const { return m_original; }
    const Bag& modified() const { return m_modified; }
    bool isChanged() const { return m_original != m_modified; }
    const std::optional<Transform>& transform() const { return m_transform; }
    /// Whether a transform is running; its result is dropped if the user types before it comes back.
    bool isTransforming() const { return m_isTransforming; }

    /// Loads the clip's full text into both bags.
    void load(const ClipboardItem& item);
    /// What the user typed.
    void setText(const QString& text);
    /// The picker's choice; none stands for "none". Applies nothing by itself.
    void setTransform(std::optional<Transform> transform);
    /// Runs the chosen transform over the edited text and puts the result in its place, unless the user typed
    /// while it ran. A choice made while one runs starts once that one is back, on its result. Nothing for
    /// "none" or a transform without a result.
    void applyTransform();
    /// Schedules the write of the edited text to the clip's stored object on the store's queue; it does not
    /// depend on the editor living on. Nothing without a store or a stored object.
    void save(const ClipboardItem& item);

    /// What saving `text` over a clip shown as `content` changes in its loaded stored object. A rich-text clip
    /// becomes a text clip without its rich types (`save` clears its rich data, which loaded objects leave
    /// out); a link stays a link, with the new address `link`, or becomes a text clip when `link` is none.
    /// Link clips drop the stale page title, picture and link types.
    static void writeEdit(StoredClip& stored, const ItemContent& content, const QString& text,
                          const std::optional<QUrl>& link);
    /// The address a link clip's edited text names, when it is still a web link.
    static std::optional<QUrl> linkOf(const QString& text);

Q_SIGNALS:
    /// The edited text changed: loaded, typed or transformed.
    void modifiedChanged();
    void transformChanged();

private:
    void setModified(const QString& text);

    Services m_services;
    Bag m_original;
    Bag m_modified;
    std::optional<Transform> m_transform;
    /// Counts what the user typed, so a transform's late result cannot overwrite it.
    quint64 m_edits = 0;
    bool m_isTransforming = false;
    bool m_appliesAgain = false;
};

} // namespace Clipnest
