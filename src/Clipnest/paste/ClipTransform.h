// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/model/Transform.h"

#include <vector>

class QObject;

namespace Clipnest
{

class Database;
class TransformService;

/// The clip list's transform action, once the list has chosen its clips: each clip's text is run through
/// `transform` on its own, and a result makes the stored clip a text clip holding it; a clip without a result
/// is left as it was. Runs whatever transform it is given, whatever its flags. Call on the main thread; the
/// writes happen on the store's background context and are written by its deferred save. Nothing happens for
/// the clips still running when `context` goes away.
void applyTransform(const std::vector<ClipboardItem>& clips, const Transform& transform, TransformService& service,
                    Database& database, QObject* context);

} // namespace Clipnest
