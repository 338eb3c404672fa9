// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QSize>

class QMovie;

namespace Toolcrate
{

/// An animated picture (GIF, animated WebP or PNG) playing with its own frame timing, shown at a fixed
/// size. A picture that does not decode shows nothing. Main thread; owns its movie.
class GifView : public QLabel
{
    Q_OBJECT

public:
    GifView(const QString& fileName, QSize size, QWidget* parent = nullptr);

    QMovie* movie() const { return m_movie; }
    bool isPlaying() const;

private:
    QMovie* m_movie = nullptr;
};

} // namespace Toolcrate
