// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/paste/ClipTransform.h"

#include "Clipnest/model/Database.h"
#include "Clipnest/model/ItemType.h"
#include "Clipnest/model/ItemsLoader.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/TransformService.h"

namespace Clipnest
{

void applyTransform(const std::vector<ClipboardItem>& clips, const Transform& transform, TransformService& service,
                    Database& database, QObject* context)
{
    for (const ClipboardItem& clip : clips) {
        service.transform(transform, ClipTextService::whole(database, clip), context,
                          [clip, &database](std::optional<QString> result) {
                              if (!result)
                                  return;
                              database.withManagedItem(clip, [text = std::move(*result)](StoredClip& stored) {
                                  // Rich text or a picture kept beside it stays stored, but the clip is listed as text
                                  // from now on.
                                  stored.itemType = rawValue(ItemType::text);
                                  stored.string = text;
                              });
                          });
    }
}

} // namespace Clipnest
