// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/base/ServiceSlot.h"

#include <QString>

namespace Clipnest
{

/// Whether the program starts when the user logs in: an XDG autostart entry, "com.quietmill42.Clipnest.desktop"
/// in the autostart folder, that runs the program from where it is installed. Main thread.
class LoginItem : public Platform::ServiceSlot<LoginItem>
{
public:
    /// `folder` is the autostart folder; `program` the command the entry runs.
    LoginItem(QString folder, QString program);
    ~LoginItem();

    /// The user's autostart folder and the running program's own command.
    static LoginItem standard();
    static QString fileName();
    /// The command that runs `program`: `clipnest` beside it in a build tree, or where it is installed relative to
    /// it; `program` itself when neither is there.
    static QString command(const QString& program);

    /// Registered when the entry exists and is not switched off (by us or by the desktop's session settings).
    bool isEnabled() const;
    /// Writes or removes the entry; false when the folder or file cannot be written, and then nothing changed.
    [[nodiscard]] bool setEnabled(bool enabled);

    QString filePath() const;
    /// The entry's text for `program`, whose path is quoted as the desktop-entry format asks.
    static QByteArray entry(const QString& program);

private:
    QString m_folder;
    QString m_program;
};

} // namespace Clipnest
