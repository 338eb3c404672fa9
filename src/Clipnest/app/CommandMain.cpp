// SPDX-License-Identifier: GPL-3.0-or-later
// The command line behind `clipnest` with arguments: a script's call goes straight to the running program over the
// session bus, so it starts without the GUI libraries; everything else runs the program itself, "clipnest-app"
// beside it, in this process.
#include "Clipnest/exchange/intents/IntentCommandLine.h"

#include <QCoreApplication>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

/// Beside this command, in the build tree and once installed.
std::string programPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "clipnest-app";
    return (self.parent_path() / "clipnest-app").string();
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string program = programPath();
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (!IntentCommandLine::isCommand(arguments)) {
        ::execv(program.c_str(), argv);
        std::fprintf(stderr, "clipnest: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
        return 127;
    }

    QCoreApplication application(argc, argv);
    IntentCommandLine::Standalone standalone;
    // No program answers: the program binary runs the call on the store itself, in place of this process.
    standalone.call = [&](const QString&, const QVariantMap&) -> tl::expected<QVariant, IntentError> {
        ::execv(program.c_str(), argv);
        return tl::unexpected(IntentError{
            IntentError::Kind::failed,
            u"Cannot run %1: %2"_s.arg(QString::fromStdString(program), QString::fromLocal8Bit(std::strerror(errno)))});
    };
    standalone.startProgram = [&] {
        // Not on the command line's output: a script reading it to the end would wait for the program to quit.
        QProcess started;
        started.setProgram(QString::fromStdString(program));
        started.setStandardInputFile(QProcess::nullDevice());
        started.setStandardOutputFile(QProcess::nullDevice());
        started.setStandardErrorFile(QProcess::nullDevice());
        return started.startDetached();
    };
    return IntentCommandLine::run(arguments, standalone);
}
