// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPlayer.h"

#include "Clipnest/model/Store.h"
#include "Platform/base/DispatchQueue.h"
#include "Platform/sound/SoundEffect.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

SoundPlayer::SoundPlayer(SettingsReader settings, QString folder, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_folder(std::move(folder))
{}

SoundPlayer::~SoundPlayer()
{
    uninstall(this);
}

void SoundPlayer::play()
{
    // The effect belongs to the main thread, and the chosen sound is read where it is played, so two callers on
    // other threads never race over the effect.
    Platform::DispatchQueue::main().async([self = QPointer(this)] {
        if (self)
            self->playOnMain();
    });
}

void SoundPlayer::playOnMain()
{
    const Preference preference = m_settings();
    if (!preference.playsSoundWhenCopy)
        return;
    const Preference::Sound chosen = preference.sound();
    // A missing file is remembered as chosen too, so it is not looked for again until the choice changes.
    if (m_sound != chosen) {
        m_sound = chosen;
        m_player = makePlayer(chosen);
    }
    if (m_player)
        m_player->play();
    emit didPlay();
}

std::unique_ptr<Platform::SoundEffect> SoundPlayer::makePlayer(Preference::Sound sound) const
{
    const QString path = QDir(m_folder).filePath(rawValue(sound) + u".wav"_s);
    if (!QFileInfo::exists(path))
        return nullptr;
    return std::make_unique<Platform::SoundEffect>(path.startsWith(u':') ? QUrl(u"qrc"_s + path)
                                                                         : QUrl::fromLocalFile(path));
}

} // namespace Clipnest
