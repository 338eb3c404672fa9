// SPDX-License-Identifier: GPL-3.0-or-later
// Another application for X11 drag-and-drop tests: one window that never takes the focus, so the window a drag
// comes from or goes to stays in front. It prints "window <id> <x> <y>" (the centre on screen) once shown.
// As a drop target it takes every drop as the drag proposes and prints "drop <action> <formats> <text> <uris>",
// each but the action percent-encoded (formats joined by spaces); with "--move-to <folder>" it asks for a move
// and moves the dropped files there, as a file manager does.
// With "--drag <file>..." it is a drag source instead: a press in the window drags those files, and it prints
// "dragged <action>" when the drag is over.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace
{

QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

class Peer : public QWidget
{
public:
    Peer(QList<QUrl> dragged, QString moveTo) : m_dragged(std::move(dragged)), m_moveTo(std::move(moveTo))
    {
        setWindowTitle(QStringLiteral("Drag and drop peer"));
        setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAcceptDrops(m_dragged.isEmpty());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_dragged.isEmpty() || event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_dragged);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("dragged %d\n", int(action));
        std::fflush(stdout);
    }

    void dragEnterEvent(QDragEnterEvent* event) override { take(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { take(event); }

    void dropEvent(QDropEvent* event) override
    {
        take(event);
        const QMimeData* data = event->mimeData();
        QStringList uris;
        for (const QUrl& url : data->urls()) {
            uris.append(url.toString());
            if (!m_moveTo.isEmpty() && url.isLocalFile())
                QFile::rename(url.toLocalFile(), QDir(m_moveTo).filePath(QFileInfo(url.toLocalFile()).fileName()));
        }
        std::printf("drop %d %s %s %s\n", int(event->dropAction()), encoded(data->formats().join(u' ')).constData(),
                    encoded(data->text()).constData(), encoded(uris.join(u' ')).constData());
        std::fflush(stdout);
    }

private:
    void take(QDropEvent* event)
    {
        if (!m_moveTo.isEmpty() && event->possibleActions().testFlag(Qt::MoveAction)) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->acceptProposedAction();
        }
    }

    QList<QUrl> m_dragged;
    QString m_moveTo;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QList<QUrl> dragged;
    QString moveTo;
    QPoint at(900, 300);
    while (!arguments.isEmpty()) {
        const QString option = arguments.takeFirst();
        if (option == u"--drag") {
            for (const QString& file : std::as_const(arguments))
                dragged.append(QUrl::fromLocalFile(file));
            arguments.clear();
        } else if (option == u"--move-to" && !arguments.isEmpty()) {
            moveTo = arguments.takeFirst();
        } else if (option == u"--at" && arguments.size() >= 2) {
            at = QPoint(arguments.takeFirst().toInt(), arguments.takeFirst().toInt());
        }
    }
    Peer peer(dragged, moveTo);
    peer.setGeometry(QRect(at, QSize(300, 300)));
    peer.show();
    // Announced once the window manager has placed it.
    QTimer::singleShot(300, &peer, [&peer] {
        const QPoint centre = peer.mapToGlobal(peer.rect().center());
        std::printf("window %llu %d %d\n", static_cast<unsigned long long>(peer.winId()), centre.x(), centre.y());
        std::fflush(stdout);
    });
    return app.exec();
}
