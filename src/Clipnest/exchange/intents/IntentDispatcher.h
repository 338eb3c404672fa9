// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/intents/AppIntents.h"
#include "Clipnest/exchange/intents/FolderQuery.h"
#include "Clipnest/exchange/intents/TransformQuery.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <tl/expected.hpp>

namespace Clipnest
{

/// Why a call from outside was not run.
struct IntentError
{
    enum class Kind
    {
        unknownMethod,
        invalidArguments,
        notFound,
        failed,
    };
    Kind kind = Kind::failed;
    QString message;
};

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
    /// Longer texts are not handed to a transform: a script gets the same time limit, but not unbounded input.
    static constexpr qsizetype transformInputLimit = 1 << 20;
    /// Larger picture files are refused before anything decodes them.
    static constexpr qsizetype imageByteLimit = 64 << 20;

    IntentDispatcher(IntentServices services, FolderQuery folders, TransformQuery transforms);

    /// The methods, in the order the interface lists them.
    static const QStringList& methods();
    /// Whether `method` takes the map of named parameters (else nothing).
    static bool takesParameters(const QString& method);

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
