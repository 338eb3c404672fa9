// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>
#include <QUrl>

/// What the module "clipnest-sound" offers the program: Qt Multimedia with its sound server libraries.
namespace Platform::SoundModule
{

inline constexpr auto name = QStringView(u"clipnest-sound");

/// One effect on one file, used on the thread that made it.
class SoundEngine
{
public:
    virtual ~SoundEngine() = default;
    virtual void play() = 0;
};

/// A new effect on `source`, never null, owned by the caller.
using CreateEngine = SoundEngine*(const QUrl& source);
inline constexpr const char* createEngineSymbol = "clipnest_sound_create_engine";

} // namespace Platform::SoundModule
