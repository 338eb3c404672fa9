// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/AppDelegate.h"
#include "Clipnest/app/ExchangeAssembler.h"
#include "Clipnest/app/Program.h"
#include "Clipnest/app/SingleInstance.h"
#include "Platform/base/Heap.h"
#include "Platform/base/Paths.h"

#include <QApplication>
#include <QDBusConnection>
#include <QTranslator>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    if (Clipnest::ExchangeAssembler::isCommandLine(argc, argv))
        return Clipnest::ExchangeAssembler::runCommandLine(argc, argv);

    // Before anything is written: the clip history is for the user's eyes only.
    Platform::Paths::restrictToOwner();
    // Before any thread runs: a long clip's buffers go back to the system when they are freed.
    Platform::Heap::returnLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Clipnest"_s);
    QApplication::setApplicationVersion(QStringLiteral(CLIPNEST_VERSION));
    app.setProperty("applicationBuildNumber", QStringLiteral(CLIPNEST_BUILD_NUMBER));
    QApplication::setOrganizationDomain(u"quietmill42.com"_s);
    QApplication::setDesktopFileName(u"com.quietmill42.Clipnest"_s);
    // A tray program lives on with no window open.
    QApplication::setQuitOnLastWindowClosed(false);

    // The English catalogue holds the texts of every key; other languages come over it.
    QTranslator english;
    if (english.load(u":/i18n/clipnest_en"_s))
        QApplication::installTranslator(&english);

    Clipnest::SingleInstance single(QDBusConnection::sessionBus());
    if (single.claim() == Clipnest::SingleInstance::Role::secondary)
        return 0;

    // The icon is what a start shows, so it docks first: the assemblers open display connections of their own,
    // which the X server would otherwise serve before the tray's embedding of it.
    Clipnest::Program program;
    Clipnest::showTrayIconEarly(program);
    // Every process-wide service is made and installed here, one module after the other; a window added later
    // is wired in its module's assembler.
    Clipnest::assemblePlatform(program);
    Clipnest::assembleToolcrate(program);
    Clipnest::assembleModel(program);
    Clipnest::assembleEnrichment(program);
    Clipnest::assembleSettings(program);
    Clipnest::assembleWindows(program);
    Clipnest::assembleList(program);
    Clipnest::assemblePaste(program);
    Clipnest::assembleCapture(program);
    Clipnest::assembleActions(program);
    Clipnest::assembleTray(program);
    Clipnest::assembleApp(program, single);
    Clipnest::assembleExchange(program);

    program.delegate->applicationDidFinishLaunching();
    const int status = QApplication::exec();
    program.delegate->applicationWillTerminate();
    return status;
}
