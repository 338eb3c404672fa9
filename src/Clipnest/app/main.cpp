// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/base/SignalWatcher.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Clipnest"_s);
    QApplication::setOrganizationDomain(u"quietmill42.com"_s);
    QApplication::setDesktopFileName(u"com.quietmill42.Clipnest"_s);
    // A tray program lives on with no window open.
    QApplication::setQuitOnLastWindowClosed(false);

    Platform::SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &Platform::SignalWatcher::terminationRequested, &app,
                     [] { QApplication::quit(); });

    return QApplication::exec();
}
