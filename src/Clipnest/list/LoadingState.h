// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

namespace Clipnest
{

/// Whether a clip list is waiting for its clips; watched apart from the list, so a view that only shows the
/// waiting state is not redrawn with every list. Main thread.
class LoadingState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool isLoading() const { return m_isLoading; }
    void setLoading(bool loading);

signals:
    void isLoadingChanged(bool loading);

private:
    bool m_isLoading = false;
};

/// Whether a drag hovers the list. Main thread.
class DropState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool isDrop() const { return m_isDrop; }
    void setDrop(bool drop);

signals:
    void isDropChanged(bool drop);

private:
    bool m_isDrop = false;
};

} // namespace Clipnest
