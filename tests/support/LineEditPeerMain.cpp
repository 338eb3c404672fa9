// SPDX-License-Identifier: GPL-3.0-or-later
// Another application for X11 tests: one window with a focused line edit. It prints "window <id>" once the
// window is active, then "text <percent-encoded text>" after every change of the text.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("Line edit peer"));
    edit.resize(400, 40);
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [](const QString& text) {
        std::printf("text %s\n", QUrl::toPercentEncoding(text).constData());
        std::fflush(stdout);
    });
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QTimer announce;
    QObject::connect(&announce, &QTimer::timeout, &edit, [&] {
        if (!edit.isActiveWindow())
            return;
        announce.stop();
        std::printf("window %llu\n", static_cast<unsigned long long>(edit.winId()));
        std::fflush(stdout);
    });
    announce.start(20);
    return app.exec();
}
