// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>

namespace Platform
{

/// Turns SIGTERM, SIGINT and SIGHUP into a signal on the main thread, so a termination request can save and quit
/// through the event loop instead of dying mid-write. One instance per process; lives on the main thread.
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Platform
