// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/Preference.h"
#include "Platform/base/ServiceSlot.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Platform
{
class SoundEffect;
}

namespace Clipnest
{

/// Plays the copy sound: the bundled WAV file named after the chosen sound ("bell", "coin", "tick",
/// "shutter"), through one sound effect. `play` may be called from any thread; the settings are read, the
/// effect is made and played on the main thread, which owns it. A missing file, or a machine without a sound
/// server, plays nothing and reports nothing.
class SoundPlayer : public QObject, public Platform::ServiceSlot<SoundPlayer>
{
    Q_OBJECT

public:
    using SettingsReader = std::function<Preference()>;

    /// `folder` holds the WAV files; the bundled ones by default.
    explicit SoundPlayer(SettingsReader settings, QString folder = QStringLiteral(":/sounds"),
                         QObject* parent = nullptr);
    ~SoundPlayer() override;

    /// Plays the chosen sound when the settings ask for one; returns at once.
    void play();

    /// The sound the current effect was made for; none before the first sound. Main thread.
    std::optional<Preference::Sound> sound() const { return m_sound; }
    /// The current effect; none before the first sound or when its file is missing. Main thread.
    Platform::SoundEffect* player() const { return m_player.get(); }

    /// An effect on the sound's file; none when there is no such file.
    std::unique_ptr<Platform::SoundEffect> makePlayer(Preference::Sound sound) const;

signals:
    /// The chosen sound was asked to play (also when its effect could not be made). Main thread.
    void didPlay();

private:
    void playOnMain();

    SettingsReader m_settings;
    QString m_folder;
    std::optional<Preference::Sound> m_sound;
    std::unique_ptr<Platform::SoundEffect> m_player;
};

} // namespace Clipnest
