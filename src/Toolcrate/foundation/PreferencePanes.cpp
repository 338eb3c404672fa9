// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreferencePanes.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Toolcrate::PreferencePanes
{

namespace
{

// Maps a pane to a settings program in two steps: command picks the desktop from the text and
// looks up that desktop's page name, and open finds the program and starts it. Desktop names are
// compared as whole entries of a colon-separated list, ignoring case, so "ubuntu:GNOME" matches
// "GNOME" but "GNOME-Classic" alone does not.
bool isDesktop(const QString& currentDesktop, QLatin1StringView name)
{
    const QStringList names = currentDesktop.split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.cbegin(), names.cend(),
                       [name](const QString& entry) { return entry.compare(name, Qt::CaseInsensitive) == 0; });
}

std::optional<QString> gnomePanel(Pane pane)
{
    switch (pane) {
    case Pane::security:
        return u"privacy"_s;
    case Pane::accessibility:
        return u"universal-access"_s;
    case Pane::microphone:
        return u"microphone"_s;
    // Listed one by one without a default label, so a compiler that checks switches can point out
    // a pane added later.
    case Pane::screenCapture:
    case Pane::pasteboard:
    case Pane::speechRecognition:
        break;
    }
    return std::nullopt;
}

std::optional<QString> plasmaModule(Pane pane)
{
    switch (pane) {
    case Pane::accessibility:
        return u"kcm_access"_s;
    case Pane::microphone:
        return u"kcm_pulseaudio"_s;
    case Pane::security:
    case Pane::screenCapture:
    case Pane::pasteboard:
    case Pane::speechRecognition:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<Command> command(Pane pane, const QString& currentDesktop)
{
    // The first desktop that matches decides: a pane without a page there gives none, and the
    // later branches are not tried.
    if (isDesktop(currentDesktop, "GNOME"_L1) || isDesktop(currentDesktop, "Unity"_L1)) {
        if (auto panel = gnomePanel(pane))
            return Command{u"gnome-control-center"_s, {*panel}};
    } else if (isDesktop(currentDesktop, "KDE"_L1)) {
        if (auto module = plasmaModule(pane))
            return Command{u"systemsettings"_s, {*module}};
    } else if (isDesktop(currentDesktop, "XFCE"_L1)) {
        if (pane == Pane::accessibility)
            return Command{u"xfce4-accessibility-settings"_s, {}};
    }
    return std::nullopt;
}

bool open(Pane pane)
{
    // An unset variable reads as empty text, which matches no desktop.
    const std::optional<Command> found = command(pane, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    if (!found)
        return false;
    // command does not look at what is installed, so the program is searched for here.
    const QString program = QStandardPaths::findExecutable(found->program);
    if (program.isEmpty())
        return false;
    // Detached, so the settings window outlives this application; true means only that the program
    // started.
    return QProcess::startDetached(program, found->arguments);
}

} // namespace Toolcrate::PreferencePanes
