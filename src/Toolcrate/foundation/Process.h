// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <tl/expected.hpp>

class QProcess;

/// Runs a program from an argument vector, never through a shell, and hands back what it wrote to standard
/// output. Blocks the calling thread until the program ends; chunk callbacks run on that thread, in the order
/// the output arrived.
namespace Toolcrate::Process
{

using Chunk = std::function<void(const QByteArray&)>;

struct Error
{
    enum class Kind
    {
        launch,  ///< the program could not be started (missing, not executable)
        failure, ///< it ended with a status other than 0, or by a signal
    };
    Kind kind;
    /// The error output when there is some, else what went wrong in words.
    QString message;
    int exitCode = 0;
    /// Standard output as far as it came.
    QString output;
};

/// Standard output as UTF-8 text (empty when it is not UTF-8) with one final line feed removed.
[[nodiscard]] tl::expected<QString, Error> run(const QString& program, const QStringList& arguments,
                                               const Chunk& onOutput = {}, const Chunk& onError = {});

/// Starts the program and returns at once; the caller owns the running process.
[[nodiscard]] tl::expected<std::unique_ptr<QProcess>, Error> start(const QString& program,
                                                                   const QStringList& arguments);

} // namespace Toolcrate::Process
