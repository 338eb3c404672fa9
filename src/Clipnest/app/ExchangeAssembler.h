// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace Clipnest
{

class ClipboardManager;
class IntentDispatcher;
class IntentService;
class PreferenceManager;
class Store;
class TransformManager;
class TransformService;

/// Wires the intents into the running program: one dispatcher over the program's own store, clip writer,
/// transforms and clipboard, offered on the session bus under the name the single-instance check owns. Also
/// the command line's side, which runs the reading intents on its own when no program answers. Main thread.
class ExchangeAssembler
{
public:
    struct Services
    {
        Store& store;
        PreferenceManager& preferences;
        TransformManager& transforms;
        TransformService& transformService;
        ClipboardManager& clipboard;
        /// Brings the program forward; main thread.
        std::function<void()> openApp;
    };

    explicit ExchangeAssembler(Services services);
    ~ExchangeAssembler();

    /// Offers the intents on the bus. Called once the launch has built the store, so a clip handed in by the
    /// first call is kept and the store is built by the launch alone.
    void serve();

    /// Whether `main` should run the command line instead of the program.
    static bool isCommandLine(int argc, char* argv[]);
    /// The whole command-line process: its own core application, the call, the exit status.
    static int runCommandLine(int argc, char* argv[]);

private:
    std::unique_ptr<IntentDispatcher> m_dispatcher;
    std::unique_ptr<IntentService> m_service;
};

} // namespace Clipnest
