// SPDX-License-Identifier: GPL-3.0-or-later
#include "Process.h"

#include <QProcess>
#include <QStringDecoder>

namespace Toolcrate::Process
{

namespace
{

// Runs child programs with QProcess. run starts one, alternates short waits with emptying both
// output channels so that callbacks hear of output while the program still works, then turns the
// collected bytes and the exit state into text or an Error. start only launches and hands the
// process over. This number is the longest single wait between two readings.
constexpr int pollMilliseconds = 20;

QString utf8Text(const QByteArray& bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error too, instead of being
    // kept for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // The conversion takes place when the result is assigned to the QString, so the error can only
    // be asked for after that.
    return decoder.hasError() ? QString() : text;
}

/// Reads what is waiting on both channels into the buffers, passing each chunk on.
void drain(QProcess& process, QByteArray& output, QByteArray& error, const Chunk& onOutput, const Chunk& onError)
{
    if (QByteArray chunk = process.readAllStandardOutput(); !chunk.isEmpty()) {
        output += chunk;
        // The callbacks are empty by default, and calling an empty std::function throws.
        if (onOutput)
            onOutput(chunk);
    }
    // Within one round standard output is passed on before error output, whichever was written
    // first.
    if (QByteArray chunk = process.readAllStandardError(); !chunk.isEmpty()) {
        error += chunk;
        if (onError)
            onError(chunk);
    }
}

} // namespace

tl::expected<QString, Error> run(const QString& program, const QStringList& arguments, const Chunk& onOutput,
                                 const Chunk& onError)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return tl::make_unexpected(Error{Error::Kind::launch, process.errorString(), -1, {}});

    QByteArray output;
    QByteArray error;
    while (!process.waitForFinished(pollMilliseconds))
        drain(process, output, error, onOutput, onError);
    // Whatever was written just before the end is still in the pipes.
    drain(process, output, error, onOutput, onError);

    QString text = utf8Text(output);
    // Only one line feed goes: "a\n\n" becomes "a\n".
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString message = utf8Text(error);
        // Error output that is not UTF-8 also arrives here as empty text, so it is replaced by
        // words such as "tool ended with status 2".
        if (message.isEmpty())
            message = process.exitStatus() == QProcess::NormalExit
                          ? QStringLiteral("%1 ended with status %2").arg(program).arg(process.exitCode())
                          : QStringLiteral("%1 ended by a signal").arg(program);
        return tl::make_unexpected(Error{Error::Kind::failure, message, process.exitCode(), text});
    }
    return text;
}

tl::expected<std::unique_ptr<QProcess>, Error> start(const QString& program, const QStringList& arguments)
{
    // Nothing is read from the process here, and destroying the returned QProcess kills a program
    // that still runs.
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    if (!process->waitForStarted(-1))
        return tl::make_unexpected(Error{Error::Kind::launch, process->errorString(), -1, {}});
    return process;
}

} // namespace Toolcrate::Process
