// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

class QWidget;

namespace Toolcrate
{

/// Keeps a top-level window's frame under a name in a settings file, as the window is moved, resized or
/// hidden, and puts it back at restore; a frame that no present screen shows any more is moved and shrunk
/// onto one. Main thread; watches the window it is given and lives no longer than it.
class WindowFrame : public QObject
{
    Q_OBJECT

public:
    WindowFrame(QWidget& window, QString name, QString settingsPath);

    /// Applies the kept frame, if there is one; false when nothing was kept under the name.
    bool restore();
    void save() const;

    /// `frame` moved, and shrunk where it is larger, into the available room of the screen it overlaps most,
    /// or of the first screen when it overlaps none.
    static QRect onScreen(const QRect& frame, const std::vector<QRect>& screens);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    const QString m_name;
    const QString m_settingsPath;
    bool m_restoring = false;
};

} // namespace Toolcrate
