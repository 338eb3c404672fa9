// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/app/Program.h"
#include "Clipnest/capture/ClipboardManager.h"
#include "Clipnest/list/ClipListState.h"
#include "Clipnest/list/CollectionView.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/windows/SideWindow.h"
#include "Clipnest/windows/SideWindowController.h"
#include "Clipnest/windows/SideWindowView.h"
#include "support/AssembledProgram.h"
#include "support/Catalogue.h"
#include "support/TestDataFolder.h"
#include "support/XUser.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace Clipnest;

namespace
{

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/// An image clip saved the way the user does it: a right click on it in the side window, "Save As…" in its menu,
/// a file named in the desktop's save dialog. The program is assembled as it starts, on the test's display.
class TestSaveImageFromTheMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAsWritesTheStoredPicture();

private:
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Program> m_program;
};

void TestSaveImageFromTheMenu::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
    m_folder = std::make_unique<TestDataFolder>();
    QVERIFY(Catalogue::installEnglish());
    m_program = AssembledProgram::assemble();
    // What the application's delegate does, which this test leaves out with the rest of the launch.
    SideWindow& window = m_program->sideWindowController->window();
    connect(m_program->sideWindowController.get(), &SideWindowController::showsSideWindowChanged, &window,
            [&window](bool shows) { window.placeSideWindow(shows); });
}

void TestSaveImageFromTheMenu::cleanupTestCase()
{
    m_program.reset();
    m_folder.reset();
}

void TestSaveImageFromTheMenu::saveAsWritesTheStoredPicture()
{
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.fillRect(10, 10, 60, 40, QColor(0x20, 0x80, 0xC0, 0xA0));
        painter.fillRect(50, 30, 60, 40, QColor(0xE0, 0x40, 0x20));
    }
    m_program->clipboard->addItem(picture, std::nullopt);
    m_program->clipboard->waitForQueue();
    SideWindow& window = m_program->sideWindowController->window();
    QSignalSpy slid(&window, &SideWindow::slideFinished);
    m_program->sideWindowController->setShowsSideWindow(true);
    QVERIFY(slid.wait(5000));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* side = qobject_cast<SideWindowView*>(window.contentView());
    QVERIFY(side);
    CollectionView* list = side->listView();
    QTRY_COMPARE(m_program->sideList->items().size(), std::size_t(1));
    const ClipboardItem clip = m_program->sideList->items().front();
    const auto* image = clip.itemContent.as<ItemContent::Image>();
    QVERIFY(image && image->imageFileUrl);
    const QByteArray stored = contents(image->imageFileUrl->toLocalFile());
    QVERIFY(!stored.isEmpty());

    // The menu and the dialog each wait in a loop of their own; a timer plays the user's part in them.
    const QTemporaryDir target;
    const QString destination = target.filePath(u"kept.png"_s);
    QString proposed;
    QString failure;
    enum class Step
    {
        menu,
        dialog,
        done,
    } step = Step::menu;
    QTimer user;
    user.setInterval(50);
    connect(&user, &QTimer::timeout, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            failure = box->text();
            box->close();
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (step == Step::menu && menu && menu->objectName() == "clipMenu"_L1) {
            for (QAction* action : menu->actions()) {
                const QPoint entry = menu->mapToGlobal(menu->actionGeometry(action).center());
                // Once the menu has its place on the screen.
                if (action->objectName() == "saveAs"_L1 && action->isEnabled() &&
                    menu->screen()->geometry().contains(entry)) {
                    step = Step::dialog;
                    XUser::clickAt(entry);
                    return;
                }
            }
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(u"fileNameEdit"_s) : nullptr;
        // The user types where to save once the name field has the keys.
        if (step == Step::dialog && name && dialog->isActiveWindow() && name->hasFocus()) {
            step = Step::done;
            proposed = name->text();
            XUser::xdotool({u"key"_s, u"ctrl+a"_s});
            XUser::xdotool({u"type"_s, destination});
            XUser::xdotool({u"key"_s, u"Return"_s});
        }
    });
    user.start();
    const QRect cell = list->visualRect(list->model()->index(0, 0));
    XUser::movePointer(list->viewport()->mapToGlobal(cell.center()));
    XUser::xdotool({u"click"_s, u"3"_s});
    QTRY_VERIFY_WITH_TIMEOUT(step == Step::done && (QFile::exists(destination) || !failure.isEmpty()), 10000);
    user.stop();

    QCOMPARE(failure, QString());
    QCOMPARE(proposed, u"Untitled.png"_s);
    QCOMPARE(contents(destination), stored);
    m_program->sideWindowController->setShowsSideWindow(false);
}

QTEST_MAIN(TestSaveImageFromTheMenu)
#include "TestSaveImageFromTheMenu.moc"
