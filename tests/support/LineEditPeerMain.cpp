// SPDX-License-Identifier: GPL-3.0-or-later
// Another application for X11 tests: one window with a focused line edit. It prints "window <id>" once the
// window is active, then "text <percent-encoded text>" after every change of the text.
// With "--offer-concealed <text>" it owns the clipboard instead, offering the text marked as a password manager
// marks a secret, and prints "offered".
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--offer-concealed") == 0) {
        auto* data = new QMimeData; // the clipboard takes it
        data->setText(QString::fromUtf8(argv[2]));
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        QGuiApplication::clipboard()->setMimeData(data);
        std::printf("offered\n");
        std::fflush(stdout);
        return app.exec();
    }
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
