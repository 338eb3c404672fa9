// SPDX-License-Identifier: GPL-3.0-or-later
#include "GifView.h"

#include <QMovie>

namespace Toolcrate
{

// Plays an animation scaled to a fixed size. The movie is created even when the file is invalid,
// so `isPlaying` can query it.
GifView::GifView(const QString& fileName, QSize size, QWidget* parent) : QLabel(parent)
{
    setFixedSize(size);
    m_movie = new QMovie(fileName, QByteArray(), this);
    if (!m_movie->isValid())
        return;
    m_movie->setScaledSize(size);
    setMovie(m_movie);
    m_movie->start();
}

bool GifView::isPlaying() const
{
    return m_movie->state() == QMovie::Running;
}

} // namespace Toolcrate
