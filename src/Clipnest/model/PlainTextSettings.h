// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/UserDefaults.h"

#include <QObject>

namespace Clipnest
{

/// The plain-text pane's own setting, kept in the standard store. A read answers the stored value when it is a
/// Boolean, else false, and writes nothing. Written on the main thread.
class PlainTextSettings : public QObject
{
    Q_OBJECT

public:
    explicit PlainTextSettings(Toolcrate::UserDefaults store, QObject* parent = nullptr);

    /// The instance the composition root installed; one over the standard store made on first use when none was.
    static PlainTextSettings& shared();
    /// Installs the process-wide instance, which the caller keeps alive; nullptr uninstalls it.
    static void setShared(PlainTextSettings* settings);

    /// The formatting of the current clipboard contents is stripped.
    bool clearClipboardFormatting() const;
    void setClearClipboardFormatting(bool value);

signals:
    void clearClipboardFormattingChanged(bool value);

private:
    Toolcrate::UserDefaults m_store;
};

} // namespace Clipnest
