// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/sound/SoundEffect.h"

#include "Platform/base/EngineModule.h"
#include "Platform/sound/SoundModule.h"

namespace Platform
{

// Plays one sound through an engine obtained from a module at run time. The constructor looks up
// the module's creating function and passes it the source; Impl owns the engine that comes back,
// and play() does nothing when there is none.
struct SoundEffect::Impl
{
    std::unique_ptr<SoundModule::SoundEngine> engine;
};

SoundEffect::SoundEffect(QUrl source, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_impl(std::make_unique<Impl>())
{
    // Without the module the effect stays silent.
    if (auto* create = EngineModule::function<SoundModule::CreateEngine>(SoundModule::name.toString(),
                                                                         SoundModule::createEngineSymbol))
        m_impl->engine.reset(create(m_source));
}

SoundEffect::~SoundEffect() = default;

void SoundEffect::play()
{
    if (m_impl->engine)
        m_impl->engine->play();
}

} // namespace Platform
