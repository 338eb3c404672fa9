// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/model/PreferenceManager.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/EditTransformView.h"
#include "Clipnest/settings/TransformSettingsView.h"
#include "Platform/base/Paths.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Drives the transforms pane and the transform editor through their widgets and checks what comes
// out: the manager's list, the editor's save callback, its failure text or the stored file. A
// fresh store, script service and manager are built around each test function and data row,
// installed as raw pointers that the fixture goes on owning. Saving a script waits for a trial
// run, so most results after a click on save are polled for, not read at once. The last test
// leaves pictures of the editor behind.
Transform script(const QString& name, bool activated = false)
{
    // Filled by position, so it depends on the member order of Transform. A new id per call keeps
    // entries apart even when their names match.
    return {QUuid::createUuid(), name, false, false, activated, TransformSettingsView::templateScript(), std::nullopt};
}

// Keeps the order of the list, so comparing the result checks the order as well as the names.
QStringList names(const std::vector<Transform>& transforms)
{
    QStringList list;
    for (const Transform& transform : transforms)
        list.append(transform.name);
    return list;
}

// Finds the button by object name and gives null when the sheet has none. The callers use the
// result directly, so the name "save" must stay in step with the editor.
QToolButton* saveButton(EditTransformView& sheet)
{
    return sheet.findChild<QToolButton*>(u"save"_s);
}

} // namespace

/// The transforms pane and its editor over the real list, script engine and disk store in a temporary folder.
class TestTransformPanes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void paneEditsTheListAndTheFileFollows();
    void editorSavesOnlyNamedChanges();
    void failingScriptIsShownAndNotSaved_data();
    void failingScriptIsShownAndNotSaved();
    void builtInHasNoScriptSection();
    void rowsShowTheirDotAndMenu();
    void savesEditorScreenshots_data();
    void savesEditorScreenshots();

private:
    // Declared in the order they are built. Implicit destruction would run in reverse, which is
    // also the order cleanup() resets them in.
    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<TransformService> m_service;
    std::unique_ptr<TransformManager> m_manager;
};

// Qt Test calls this before each test function and each data row, so a list or an installed
// pointer from one run does not reach the next.
void TestTransformPanes::init()
{
    m_folder = std::make_unique<TestDataFolder>();
    m_store = std::make_unique<Store>();
    Store::install(m_store.get());
    m_service = std::make_unique<TransformService>(std::make_unique<Platform::Script>());
    TransformService::install(m_service.get());
    // The manager is handed the service by reference, so the service is built before it and reset
    // after it.
    m_manager = std::make_unique<TransformManager>(*m_service);
    TransformManager::install(m_manager.get());
}

// Withdraws the installed pointers before destroying what they point to, so there is no moment
// when a global refers to a dead object. Qt Test calls this after a failed test too.
void TestTransformPanes::cleanup()
{
    TransformManager::install(nullptr);
    TransformService::install(nullptr);
    Store::install(nullptr);
    m_manager.reset();
    m_service.reset();
    m_store.reset();
    m_folder.reset();
}

// One list goes through adding, renaming, reordering and deleting, and each stage starts from the
// order the stage before left. A new step in the middle therefore shifts the indices and expected
// names below it.
void TestTransformPanes::paneEditsTheListAndTheFileFollows()
{
    // Takes the kept list of the same manager the pane edits. That shared list is how changes made
    // in the pane get into the file on save().
    PreferenceManager preferences(*m_store, m_manager->keptList(), std::move(*Snugstore::Storage::make()),
                                  Toolcrate::UserDefaults::standard(), {});
    QSignalSpy loaded(&preferences, &PreferenceManager::transformsLoaded);
    preferences.load();
    // wait() counts only signals that arrive while it runs, so load() has to report back through
    // the event loop. The list is set after this, so that loading cannot replace it.
    QVERIFY(loaded.wait(5000));
    m_manager->setTransforms({script(u"One"_s), script(u"Two"_s), script(u"Three"_s)});
    // Reads the names back from the file itself. A file that is absent, cannot be opened or does
    // not decode gives an empty list.
    const auto stored = [] {
        QFile file(Platform::Paths::dataDir() + u"/Default/transforms"_s);
        return file.open(QIODevice::ReadOnly)
                   ? names(Transform::decodeList(file.readAll()).value_or(std::vector<Transform>{}))
                   : QStringList();
    };

    TransformSettingsView pane(*m_manager, m_service.get());
    pane.show();
    auto* rows = pane.findChild<QListWidget*>(u"transforms"_s);
    QVERIFY(rows);
    QCOMPARE(rows->count(), 3);
    QCOMPARE(Catalogue::rawKeys(&pane), QStringList());

    // Add: the sheet starts from the template; typing a name is enough to save it (after its dry run).
    EditTransformView* sheet = pane.add();
    QVERIFY(sheet);
    QCOMPARE(sheet->edited().script, TransformSettingsView::templateScript());
    // Counted in UTF-8 bytes, not in QString's UTF-16 units. A change to the template that alters
    // its length needs a new number here.
    QCOMPARE(TransformSettingsView::templateScript().toUtf8().size(), 260);
    QVERIFY(!saveButton(*sheet)->isEnabled());
    QTest::keyClicks(sheet->findChild<QLineEdit*>(u"name"_s), u"Four"_s);
    QVERIFY(saveButton(*sheet)->isEnabled());
    saveButton(*sheet)->click();
    QTRY_COMPARE(names(m_manager->transforms()), (QStringList{u"One"_s, u"Two"_s, u"Three"_s, u"Four"_s}));
    QTRY_VERIFY(!pane.sheet());
    QCOMPARE(rows->count(), 4);

    // Edit in place, by id.
    const QUuid two = m_manager->transforms()[1].id;
    pane.act(two, TransformSettingsView::Action::edit);
    QVERIFY(pane.sheet());
    auto* name = pane.sheet()->findChild<QLineEdit*>(u"name"_s);
    // Selects the old name so that typing replaces it; otherwise the keys would be added to "Two".
    name->selectAll();
    QTest::keyClicks(name, u"Second"_s);
    saveButton(*pane.sheet())->click();
    QTRY_COMPARE(names(m_manager->transforms()), (QStringList{u"One"_s, u"Second"_s, u"Three"_s, u"Four"_s}));
    // The same id at the same index shows that the entry was updated, not removed and added again.
    QCOMPARE(m_manager->transforms()[1].id, two);
    QTRY_VERIFY(!pane.sheet());

    // Reorder: a drag moves the view's rows, and the list follows; so does Alt+Up.
    QVERIFY(rows->model()->moveRows({}, 3, 1, {}, 0));
    // One row from index 3 is dropped before index 0, so Four goes from last to first and the
    // others shift down by one.
    QTRY_COMPARE(names(m_manager->transforms()), (QStringList{u"Four"_s, u"One"_s, u"Second"_s, u"Three"_s}));
    rows->setCurrentRow(3);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(names(m_manager->transforms()), (QStringList{u"Four"_s, u"One"_s, u"Three"_s, u"Second"_s}));
    // Second went from row 3 to row 2 and the current row went with it, so another Alt+Up would
    // act on the same transform.
    QCOMPARE(rows->currentRow(), 2);

    // Delete, without asking.
    pane.act(m_manager->transforms()[0].id, TransformSettingsView::Action::remove);
    QCOMPARE(names(m_manager->transforms()), (QStringList{u"One"_s, u"Three"_s, u"Second"_s}));
    QCOMPARE(rows->count(), 3);

    // Nothing reaches the disk until the settings are saved, as the window's close does.
    QVERIFY(stored().isEmpty() || stored() != names(m_manager->transforms()));
    // The file is read right after this call without waiting, so the write has to be finished when
    // save() returns.
    preferences.save();
    QCOMPARE(stored(), (QStringList{u"One"_s, u"Three"_s, u"Second"_s}));
}

// Saving needs two things at once: a difference from the original and a name that is not empty.
// The steps take away one, then the other.
void TestTransformPanes::editorSavesOnlyNamedChanges()
{
    const Transform original = script(u"Name"_s);
    int saved = 0;
    EditTransformView sheet(
        original, [&](const Transform&) { ++saved; }, m_service.get());
    sheet.show();
    auto* name = sheet.findChild<QLineEdit*>(u"name"_s);
    auto* activate = sheet.findChild<QCheckBox*>(u"transform.activate"_s);
    QVERIFY(name && activate);
    QVERIFY(!sheet.canSave());
    activate->click();
    QVERIFY(sheet.canSave());
    // The second click brings back the original value, and saving is refused again. The sheet has
    // to compare values, not remember that something was touched.
    activate->click();
    QVERIFY(!sheet.canSave());
    // Makes a change again, so that the empty name is the only thing left that can forbid saving.
    activate->click();
    name->clear();
    QVERIFY(!sheet.canSave());
    // Return does nothing while saving is not allowed.
    QTest::keyClick(name, Qt::Key_Return);
    // Gives a wrongly started save time to reach the callback; a count read at once could miss it.
    QTest::qWait(50);
    QCOMPARE(saved, 0);
    QTest::keyClicks(name, u"N"_s);
    QVERIFY(sheet.canSave());
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(saved, 1);
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
}

// The message column holds a fragment to look for in failure(), not its whole text.
void TestTransformPanes::failingScriptIsShownAndNotSaved_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("message");
    QTest::addRow("does not parse") << u"function transform(clip) { return"_s << u"does not parse"_s;
    QTest::addRow("throws") << u"function transform(clip) { throw new Error('no'); }"_s << u"throws"_s;
    // This script never ends by itself, so only the time limit of the script run can bring the
    // failure.
    QTest::addRow("runs forever") << u"function transform(clip) { for (;;) {} }"_s << u"time limit"_s;
    QTest::addRow("no function") << u"var x = 1;"_s << u"no function"_s;
    QTest::addRow("returns nothing") << u"function transform(clip) { }"_s << u"returns nothing"_s;
}

void TestTransformPanes::failingScriptIsShownAndNotSaved()
{
    QFETCH(QString, source);
    QFETCH(QString, message);
    int saved = 0;
    EditTransformView sheet(
        script(u"Broken"_s), [&](const Transform&) { ++saved; }, m_service.get());
    sheet.show();
    auto* editor = sheet.findChild<QPlainTextEdit*>(u"script"_s);
    QVERIFY(editor);
    editor->setPlainText(source);
    saveButton(sheet)->click();
    // Ten seconds instead of Qt's default five, which leaves room for the endless loop to run into
    // its limit.
    QTRY_VERIFY_WITH_TIMEOUT(sheet.failure().contains(message), 10000);
    QCOMPARE(saved, 0);
    QVERIFY(sheet.isVisible());
    // Mending the script clears the message and saves.
    editor->setPlainText(u"function transform(clip) { return clip.text + '!'; }"_s);
    // The old message has to go as soon as the text changes, before any new run, so there is no
    // wait here.
    QVERIFY(sheet.failure().isEmpty());
    saveButton(sheet)->click();
    QTRY_COMPARE_WITH_TIMEOUT(saved, 1, 10000);
}

void TestTransformPanes::builtInHasNoScriptSection()
{
    Transform builtIn = TransformManager::defaultTransforms().front();
    QVERIFY(builtIn.builtIn);
    // Stays empty until the callback runs, which tells "not saved" apart from "saved with these
    // values".
    std::optional<Transform> saved;
    EditTransformView sheet(
        builtIn, [&](const Transform& t) { saved = t; }, m_service.get());
    QVERIFY(!sheet.findChild<QPlainTextEdit*>());
    sheet.findChild<QCheckBox*>(u"transform.applyNewClip"_s)->click();
    saveButton(sheet)->click();
    // Checked straight after the click, without polling: for a built-in transform the callback has
    // to run before click() returns.
    QVERIFY(saved);
    QCOMPARE(saved->builtIn, builtIn.builtIn);
    QVERIFY(saved->applyNewClip);
}

void TestTransformPanes::rowsShowTheirDotAndMenu()
{
    // The second name has the shape of a translation id, to show that the row does not translate
    // it.
    m_manager->setTransforms({script(u"On"_s, true), script(u"tr.key.like"_s, false)});
    TransformSettingsView pane(*m_manager, m_service.get());
    pane.resize(600, 400);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    const QList<QWidget*> rows = pane.findChildren<QWidget*>(u"transformRow"_s);
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0]->findChild<QLabel*>(u"activeDot"_s));
    QVERIFY(!rows[1]->findChild<QLabel*>(u"activeDot"_s));
    // Names are shown as stored, never looked up.
    QVERIFY(rows[1]->findChild<QLabel*>()->text() == u"tr.key.like"_s);
    auto* menu = rows[0]->findChild<QToolButton*>(u"rowMenu"_s);
    // isHidden() tells whether the button itself was hidden, whatever the visibility of its
    // parents.
    QVERIFY(menu && menu->isHidden());
    // The enter and leave events are made by hand and sent to the row, so the test does not depend
    // on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(rows[0], &enter);
    QVERIFY(!menu->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(rows[0], &leave);
    QVERIFY(menu->isHidden());
}

// The shared rows supply the "dark" column, and their tags end up in the picture's file name.
void TestTransformPanes::savesEditorScreenshots_data()
{
    ScreenshotFixture::lightAndDarkRows();
}

/// The editor on a failing script, saved beside the test for a person to look at.
void TestTransformPanes::savesEditorScreenshots()
{
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);
    EditTransformView sheet(script(u"Shout"_s, true), {}, m_service.get());
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    sheet.findChild<QPlainTextEdit*>(u"script"_s)
        ->setPlainText(u"function transform(clip) {\n    return clip.text.toUpperCase(;\n}"_s);
    sheet.findChild<QToolButton*>(u"save"_s)->click();
    // While the script is being tried, failure() holds the "checking" text, so a non-empty text
    // alone would let the picture be taken too early.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet.failure().isEmpty() && sheet.failure() != qtTrId("transform.checking"), 10000);
    QCOMPARE(Catalogue::rawKeys(&sheet), QStringList());
    const QString name = u"transform-editor-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(sheet.grab().toImage().save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(name)));
    ScreenshotFixture::usePalette(false);
}

QTEST_MAIN(TestTransformPanes)
#include "TestTransformPanes.moc"
