// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/intents/AppIntents.h"
#include "Clipnest/exchange/intents/FolderQuery.h"
#include "Clipnest/exchange/intents/IntentInterface.h"
#include "Clipnest/exchange/intents/TransformQuery.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <tl/expected.hpp>

namespace Clipnest
{

/// Turns a call from outside (a method of the bus interface, or the command line run without the program) into
/// one intent: it checks the named parameters, finds the collection and the transform they name, caps what is
/// handed in, and performs the intent. Blocks while the intent runs; any thread.
///
/// Methods and their parameters (all optional unless said): "GetContent" {text, collection, name, limit}
/// answers the texts; "AddContent" {text, image (the bytes of a picture file), collection, name}; "TransformContent"
/// {text (required), transform} answers the text; "Open", "ClearClipboard"; "Collections" and "Transforms"
/// answer [id, name] pairs. A collection or transform is named by its id or its exact name.
class IntentDispatcher
{
public:
    static constexpr qsizetype transformInputLimit = IntentInterface::transformInputLimit;
    static constexpr qsizetype imageByteLimit = IntentInterface::imageByteLimit;

    IntentDispatcher(IntentServices services, FolderQuery folders, TransformQuery transforms);

    /// The result is a QStringList (texts), a QString, a QList<QStringList> (entities) or invalid (nothing).
    [[nodiscard]] tl::expected<QVariant, IntentError> call(const QString& method, const QVariantMap& parameters) const;

private:
    [[nodiscard]] tl::expected<std::optional<Folder>, IntentError> folder(const QVariantMap& parameters) const;
    [[nodiscard]] tl::expected<std::optional<Transform>, IntentError> transform(const QVariantMap& parameters) const;

    IntentServices m_services;
    FolderQuery m_folders;
    TransformQuery m_transforms;
};

} // namespace Clipnest
