// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/FetchLimit.h"
#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QObject>

namespace Clipnest
{

/// The settings shared with the program's helpers, kept in the app-group suite
/// "group.com.quietmill42.Clipnest" (the standard store when the suite cannot be opened). A read answers the
/// stored value when it is of the right type, else the default, and writes nothing. Written on the main thread.
class AppGroupStore : public QObject, public Platform::ServiceSlot<AppGroupStore>
{
    Q_OBJECT

public:
    explicit AppGroupStore(Toolcrate::UserDefaults suite, QObject* parent = nullptr);

    /// The app-group suite, or the standard store when it cannot be opened.
    static Toolcrate::UserDefaults defaultSuite();

    /// New clip images go to the synced folder instead of the local one.
    bool useCloudDrive() const;
    void setUseCloudDrive(bool value);
    /// The text of new image clips is recognised.
    bool recognizeTextImage() const;
    void setRecognizeTextImage(bool value);
    /// Whether helpers that open the clip store themselves mirror it.
    bool enablesSync() const;
    void setEnablesSync(bool value);
    FetchLimit fetchLimit() const;
    void setFetchLimit(FetchLimit value);

signals:
    void useCloudDriveChanged(bool value);
    void recognizeTextImageChanged(bool value);
    void enablesSyncChanged(bool value);
    void fetchLimitChanged(Clipnest::FetchLimit value);

private:
    Toolcrate::UserDefaults m_suite;
};

} // namespace Clipnest
