// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>

#include <memory>

namespace Platform
{

/// A short sound played from a WAV file through Qt Multimedia, which is loaded with the first effect made, not
/// at start. Belongs to the thread that made it. Without Qt Multimedia or a sound server it plays nothing.
class SoundEffect : public QObject
{
    Q_OBJECT

public:
    explicit SoundEffect(QUrl source, QObject* parent = nullptr);
    ~SoundEffect() override;

    QUrl source() const { return m_source; }
    /// Starts the sound and returns at once.
    void play();

private:
    struct Impl;
    QUrl m_source;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
