// SPDX-License-Identifier: GPL-3.0-or-later
// The keychain of the module "clipnest-keychain".
#include "Toolcrate/foundation/keychain/KeychainModule.h"

#include <libsecret/secret.h>
#include <memory>

using Toolcrate::Keychain;
using Toolcrate::KeychainModule::Item;

namespace
{

// Reads and writes secrets in the desktop's Secret Service through libsecret's blocking calls,
// behind two C-linkage entry points. Both turn an Item into a table of string attributes, which
// together with the schema decides which stored secret is meant. The unique_ptr aliases own the
// GLib and libsecret objects and skip null, so their deleters never get a null pointer. Only a
// read tells a missing item apart from a service failure.
const SecretSchema* schema()
{
    // The entry with the null name ends the attribute list. With SECRET_SCHEMA_NONE the schema
    // name takes part in matching, so renaming it would hide items already stored.
    static const SecretSchema genericPassword = {
        "toolcrate.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"accessGroup", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &genericPassword;
}

struct HashTableUnref
{
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct ValueUnref
{
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using Value = std::unique_ptr<SecretValue, ValueUnref>;

struct ErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorHolder = std::unique_ptr<GError, ErrorFree>;

/// The attributes that name the item; without an access group the lookup matches any group.
Attributes attributes(const Item& item)
{
    // The table frees keys and values with g_free, so each insert must hand over g_strdup copies;
    // the array from toUtf8 dies with its statement.
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    const auto insert = [&table](const char* name, const QString& value) {
        g_hash_table_insert(table.get(), g_strdup(name), g_strdup(value.toUtf8().constData()));
    };
    insert("service", item.service);
    insert("account", item.account);
    if (item.accessGroup)
        insert("accessGroup", *item.accessGroup);
    return table;
}

Keychain::KeychainError unavailable(GError* error)
{
    return {Keychain::KeychainError::Code::unavailable,
            error ? QString::fromUtf8(error->message) : QStringLiteral("The secret service refused")};
}

} // namespace

extern "C" tl::expected<QByteArray, Keychain::KeychainError> clipnest_keychain_read(const Item& item)
{
    GError* rawError = nullptr;
    const Value value(secret_service_lookup_sync(nullptr, schema(), attributes(item).get(), nullptr, &rawError));
    // Ownership is taken only after the call has filled rawError; taken earlier, the holder would
    // keep null and the error would leak.
    const ErrorHolder error(rawError);
    if (error)
        return tl::make_unexpected(unavailable(error.get()));
    // No value and no error is how libsecret reports that nothing matched.
    if (!value)
        return tl::make_unexpected(
            Keychain::KeychainError{Keychain::KeychainError::Code::itemNotFound, QStringLiteral("No such item")});
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    // The bytes belong to the SecretValue, so they are copied before it is released; the explicit
    // length keeps zero bytes inside the secret.
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

extern "C" tl::expected<void, Keychain::KeychainError> clipnest_keychain_write(const Item& item, const QByteArray& data)
{
    const Value value(secret_value_new(data.constData(), data.size(), "application/octet-stream"));
    const QByteArray label = (item.service + QStringLiteral(": ") + item.account).toUtf8();
    GError* rawError = nullptr;
    // The default collection is the one the desktop unlocks at login; an item with the same attributes is
    // replaced in place.
    const bool isStored =
        secret_service_store_sync(nullptr, schema(), attributes(item).get(), SECRET_COLLECTION_DEFAULT,
                                  label.constData(), value.get(), nullptr, &rawError);
    const ErrorHolder error(rawError);
    // Either sign counts as failure; should there be no GError, unavailable() supplies its fixed
    // text.
    if (!isStored || error)
        return tl::make_unexpected(unavailable(error.get()));
    return {};
}
