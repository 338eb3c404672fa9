// SPDX-License-Identifier: GPL-3.0-or-later
// The script worker: a process of the program's own that runs each script it is sent in a fresh engine, within a
// memory limit, so a run the engine's interrupt cannot stop can be ended by ending the process.
#include "Platform/script/ScriptModule.h"
#include "Platform/script/ScriptWorkerProtocol.h"

#include <QCoreApplication>

#include <memory>
#include <sys/resource.h>
#include <unistd.h>

extern "C" Platform::ScriptModule::ScriptEngine* clipnest_script_create_engine();

int main(int argc, char* argv[])
{
    // The limit comes first, before the engine's libraries take any memory.
    if (argc >= 2) {
        const rlim_t limit = std::strtoull(argv[1], nullptr, 10);
        if (limit > 0) {
            const rlimit bounded{limit, limit};
            if (setrlimit(RLIMIT_AS, &bounded) != 0)
                return 2;
        }
    }
    QCoreApplication app(argc, argv);
    namespace Protocol = Platform::ScriptWorkerProtocol;
    // One byte says the engine is loaded, so the caller's time limit starts with the run, not the start.
    if (!Protocol::writeAll(STDOUT_FILENO, QByteArray(1, Protocol::ready)))
        return 1;
    for (;;) {
        const std::optional<Protocol::Request> request = Protocol::readRequest(STDIN_FILENO);
        if (!request)
            return 0; // the program closed its end, or sent what is no request
        const std::unique_ptr<Platform::ScriptModule::ScriptEngine> engine(clipnest_script_create_engine());
        const tl::expected<QString, Platform::ScriptError> result =
            engine->run(request->source, request->functionName, request->argument);
        if (!Protocol::writeAll(STDOUT_FILENO, Protocol::encodeResult(result)))
            return 1;
    }
}
