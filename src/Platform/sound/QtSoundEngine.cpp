// SPDX-License-Identifier: GPL-3.0-or-later
// The sound engine of the module "clipnest-sound".
#include "Platform/sound/SoundModule.h"

#include <QSoundEffect>

namespace Platform
{

namespace
{

class QtSoundEngine final : public SoundModule::SoundEngine
{
public:
    explicit QtSoundEngine(const QUrl& source) { m_effect.setSource(source); }
    void play() override { m_effect.play(); }

private:
    QSoundEffect m_effect;
};

} // namespace

} // namespace Platform

extern "C" Platform::SoundModule::SoundEngine* clipnest_sound_create_engine(const QUrl& source)
{
    return new Platform::QtSoundEngine(source); // owned by the caller's unique_ptr
}
