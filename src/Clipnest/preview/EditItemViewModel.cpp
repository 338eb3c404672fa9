// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditItemViewModel.h"

#include "Clipnest/capture/DetectService.h"
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/model/PasteboardTypeNames.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/TransformService.h"
#include "Platform/pasteboard/UniformType.h"
#include "Platform/store/Context.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace UniformType = Platform::UniformType;

namespace
{

/// Drops the stored types that `isStale` names; the plain text, which the edit just wrote, always stays.
template <typename Stale> void dropStaleTypes(StoredClip& stored, Stale isStale)
{
    QStringList kept;
    for (const QString& type : stored.pbType.value_or(QString()).split(u',', Qt::SkipEmptyParts)) {
        if (!isStale(type) && !kept.contains(type))
            kept.append(type);
    }
    if (!kept.contains(PasteboardTypeNames::string))
        kept.append(PasteboardTypeNames::string);
    stored.pbType = kept.join(u',');
}

} // namespace

EditItemViewModel::EditItemViewModel(Services services, QObject* parent) : QObject(parent), m_services(services) {}

void EditItemViewModel::load(const ClipboardItem& item)
{
    const QString text =
        item.hasWholeString || !m_services.database ? item.string : ClipTextService::whole(*m_services.database, item);
    m_original = Bag{text};
    ++m_edits;
    setModified(text);
}

void EditItemViewModel::setText(const QString& text)
{
    if (text == m_modified.text)
        return;
    ++m_edits;
    setModified(text);
}

void EditItemViewModel::setModified(const QString& text)
{
    m_modified.text = text;
    Q_EMIT modifiedChanged();
}

void EditItemViewModel::setTransform(std::optional<Transform> transform)
{
    if (transform == m_transform)
        return;
    m_transform = std::move(transform);
    Q_EMIT transformChanged();
}

void EditItemViewModel::applyTransform()
{
    if (!m_transform || !m_services.transforms)
        return;
    if (m_isTransforming) {
        m_appliesAgain = true;
        return;
    }
    m_isTransforming = true;
    m_services.transforms->transform(*m_transform, m_modified.text, this,
                                     [this, edits = m_edits](std::optional<QString> result) {
                                         m_isTransforming = false;
                                         // What the user typed meanwhile wins over a result computed from the text
                                         // before it.
                                         if (result && edits == m_edits)
                                             setModified(*result);
                                         if (m_appliesAgain) {
                                             m_appliesAgain = false;
                                             applyTransform();
                                         }
                                     });
}

void EditItemViewModel::save(const ClipboardItem& item)
{
    if (!m_services.database)
        return;
    const QString text = m_modified.text;
    const bool isLink = item.itemContent.as<ItemContent::Link>() != nullptr;
    const std::optional<QUrl> link = isLink ? linkOf(text) : std::nullopt;
    const std::shared_ptr<Platform::Context> context = m_services.database->backgroundContext();
    if (!context)
        return;
    context->queue().async([weak = std::weak_ptr(context), &database = *m_services.database, item, text, link] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        database.performAndSave([&] {
            bool found = false;
            ClipboardItem::managedItem({item}, *alive, [&](StoredClip& stored) {
                writeEdit(stored, item.itemContent, text, link);
                found = true;
            });
            // Loaded objects leave the rich data out, so it is cleared on its own; left behind, it would be
            // pasted and previewed in place of the edited text.
            if (found && item.itemContent.as<ItemContent::RichText>())
                (void)alive->update(*item.objectId, {{u"contentRichTextData"_s, QVariant()}});
        });
    });
    // The page's title and picture follow once fetched; the write above already carries the new address.
    if (link && m_services.links)
        m_services.links->updateItem(item, *link);
}

void EditItemViewModel::writeEdit(StoredClip& stored, const ItemContent& content, const QString& text,
                                  const std::optional<QUrl>& link)
{
    stored.string = text;
    if (content.as<ItemContent::RichText>()) {
        stored.itemType = rawValue(ItemType::text);
        dropStaleTypes(stored, [](const QString& type) {
            return UniformType::conformsTo(type, UniformType::rtf()) ||
                   UniformType::conformsTo(type, UniformType::html());
        });
    } else if (content.as<ItemContent::Link>()) {
        // The kept link types and the page's details belong to the old address.
        dropStaleTypes(stored, [](const QString& type) { return UniformType::conformsTo(type, UniformType::url()); });
        if (!link)
            stored.itemType = rawValue(ItemType::text);
        if (link != stored.contentLinkUrl) {
            stored.contentLinkUrl = link;
            stored.contentLinkTitle = std::nullopt;
            stored.contentLinkDescription = std::nullopt;
            stored.contentLinkImageUrl = std::nullopt;
        }
    }
}

std::optional<QUrl> EditItemViewModel::linkOf(const QString& text)
{
    // A line break typed after the address does not make it a text.
    if (const std::optional<DetectedContent::Link> link = DetectService::link(text.trimmed()))
        return link->url;
    return std::nullopt;
}

} // namespace Clipnest
