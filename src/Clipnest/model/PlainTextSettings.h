// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"
#include "Toolcrate/foundation/UserDefaults.h"

#include <QObject>

namespace Clipnest
{

/// The plain-text pane's own setting, kept in the standard store. A read answers the stored value when it is a
/// Boolean, else false, and writes nothing. Written on the main thread.
class PlainTextSettings : public QObject, public Platform::ServiceSlot<PlainTextSettings>
{
    Q_OBJECT

public:
    explicit PlainTextSettings(Toolcrate::UserDefaults store, QObject* parent = nullptr);

    /// The formatting of the current clipboard contents is stripped.
    bool clearClipboardFormatting() const;
    void setClearClipboardFormatting(bool value);

signals:
    void clearClipboardFormattingChanged(bool value);

private:
    Toolcrate::UserDefaults m_store;
};

} // namespace Clipnest
