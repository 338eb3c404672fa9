// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/exchange/intents/IntentInterface.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <cstdio>
#include <functional>
#include <tl/expected.hpp>

namespace Clipnest
{

/// The `clipnest` command line as the intents' client: `clipnest get`, `add`, `transform`, `clear`, `open`,
/// `collections`, `transforms` and `--help`. A call goes to the running program over the session bus; with
/// none running, the reading calls run in this process on the store, and the others start the program first.
/// Output is plain text or `--json`; the exit status is 0, 1 when the call failed and 2 for a wrong command
/// line, with the reason on standard error. Runs on the main thread of a core application.
class IntentCommandLine
{
public:
    /// A call the command line asked for: an intent's method and its named parameters.
    struct Request
    {
        QString method;
        QVariantMap parameters;
        bool json = false;
        bool help = false;
    };

    /// What the command line does when no program answers.
    struct Standalone
    {
        /// Runs a reading call in this process.
        std::function<tl::expected<QVariant, IntentError>(const QString& method, const QVariantMap& parameters)> call;
        /// Starts the program on its own; false when it could not be started.
        std::function<bool()> startProgram;
    };

    /// The largest picture file or standard input that `add` reads.
    static constexpr qint64 inputByteLimit = IntentInterface::imageByteLimit;

    /// Whether the arguments (the program's own name first) ask for the command line rather than the program:
    /// any argument but Qt's own options does, so that a wrong one is told, not taken for a start.
    static bool isCommand(const QStringList& arguments);
    /// Reads the command line; a file or standard input it names is read here, capped. The error is the message
    /// for a wrong command line. Qt's own options are passed over.
    [[nodiscard]] static tl::expected<Request, QString> parse(const QStringList& arguments);
    static QString helpText();
    /// How a result prints: one text per line (line breaks inside a text as "\n"), or JSON.
    static QByteArray format(const QString& method, const QVariant& result, bool json);

    /// Parses, calls and prints; the exit status.
    static int run(const QStringList& arguments, const Standalone& standalone, std::FILE* out = stdout,
                   std::FILE* err = stderr);

    /// Whether the call needs the running program, which is started for it when none runs.
    static bool needsProgram(const QString& method);
};

} // namespace Clipnest
