// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppGroupStore.h"

#include "Toolcrate/foundation/AppGroup.h"

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Reads and writes four settings directly in the suite, with no copy held here, so a getter asks
// the store on each call. The setters write first and then emit, so a slot that reads the setting
// back gets the new value; they emit even when the value is unchanged. These strings are the names
// in the store: changing one leaves the value saved under the old name unread.
const QString useCloudDriveKey = u"SharedStore.useCloudDrive"_s;
const QString recognizeTextImageKey = u"SharedStore.recognizeTextImage"_s;
const QString enablesSyncKey = u"AppGroupStore.enablesSync"_s;
const QString fetchLimitKey = u"AppGroupStore.fetchLimit"_s;

} // namespace

AppGroupStore::AppGroupStore(Toolcrate::UserDefaults suite, QObject* parent)
    : QObject(parent), m_suite(std::move(suite))
{}

Toolcrate::UserDefaults AppGroupStore::defaultSuite()
{
    return Toolcrate::AppGroup(u"group.com.quietmill42.Clipnest"_s)
        .userDefaults()
        .value_or(Toolcrate::UserDefaults::standard());
}

bool AppGroupStore::useCloudDrive() const
{
    return Toolcrate::readDefault<bool>(m_suite, useCloudDriveKey).value_or(false);
}

void AppGroupStore::setUseCloudDrive(bool value)
{
    m_suite.set(useCloudDriveKey, value);
    emit useCloudDriveChanged(value);
}

bool AppGroupStore::recognizeTextImage() const
{
    return Toolcrate::readDefault<bool>(m_suite, recognizeTextImageKey).value_or(false);
}

void AppGroupStore::setRecognizeTextImage(bool value)
{
    m_suite.set(recognizeTextImageKey, value);
    emit recognizeTextImageChanged(value);
}

bool AppGroupStore::enablesSync() const
{
    return Toolcrate::readDefault<bool>(m_suite, enablesSyncKey).value_or(false);
}

void AppGroupStore::setEnablesSync(bool value)
{
    m_suite.set(enablesSyncKey, value);
    emit enablesSyncChanged(value);
}

FetchLimit AppGroupStore::fetchLimit() const
{
    const auto raw = Toolcrate::readDefault<qint64>(m_suite, fetchLimitKey);
    // Two cases fall back to l25: no readable number is stored, or the number matches no
    // FetchLimit.
    return raw ? fetchLimitFromRawValue(*raw).value_or(FetchLimit::l25) : FetchLimit::l25;
}

void AppGroupStore::setFetchLimit(FetchLimit value)
{
    // The raw number is stored, not the enumerator, and the getter maps it back.
    m_suite.set(fetchLimitKey, rawValue(value));
    emit fetchLimitChanged(value);
}

} // namespace Clipnest
