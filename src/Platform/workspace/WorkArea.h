// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

#include <memory>

class QScreen;

namespace Platform
{

/// The room a dock reserves along the root window's edges (_NET_WM_STRUT_PARTIAL): its thickness at each edge
/// and the stretch of that edge it covers, in root-window pixels.
struct Strut
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;
};

/// The room panels leave on a screen of the desktop, and a signal when it changes. On X11 the base is the window
/// manager's _NET_WORKAREA of the current desktop (Qt reads only the first desktop's, and none at all when several
/// monitors share the X screen); as that area is the union over the monitors there, the struts the docks reserve
/// are taken off each monitor as well. Without an X11 display it is the screen's available geometry. Main thread.
class WorkArea : public QObject
{
    Q_OBJECT

public:
    explicit WorkArea(QObject* parent = nullptr);
    ~WorkArea() override;

    /// The room on `screen`, in Qt's coordinates.
    static QRect of(const QScreen& screen);
    /// `area` on the monitor `monitor` less the struts that reach into the monitor, all in root-window pixels.
    static QRect lessStruts(QRect area, const QRect& monitor, const QList<Strut>& struts, QSize root);

signals:
    /// The window manager published another work area, or another desktop became the current one.
    void changed();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
