// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/list/FolderIconView.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/FolderLoader.h"
#include "Clipnest/windows/EditFolderView.h"
#include "Platform/store/Context.h"
#include "support/Catalogue.h"
#include "support/StoreFixture.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

// Drives the sheet that makes or edits a collection, and checks both its controls and what reaches
// the store. An editor built with nullopt makes a new folder; one built with a Folder changes that
// folder. Saving goes through the folder loader and shows up in its list later, so positive checks
// retry, while checks that nothing was written wait a fixed time first. init() gives each test
// function and data row a fixture of its own, so an empty folder list is a valid starting point.
class TestEditFolderView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Catalogue::installEnglish()); }
    void init();
    void cleanup();
    void newCollectionStartsBlueWithARandomIcon();
    void saveWaitsForANonBlankName_data();
    void saveWaitsForANonBlankName();
    void editingKeepsWhatIsNotTouched();
    void escapeAndAMissingStoreWriteNothing();

private:
    static int checked(const QList<QAbstractButton*>& cells);

    std::unique_ptr<StoreFixture> m_data;
};

void TestEditFolderView::init()
{
    m_data = std::make_unique<StoreFixture>();
    m_data->loadFolders();
}

void TestEditFolderView::cleanup()
{
    m_data.reset();
}

// Counting the checked cells lets a test tell exactly one choice from none or several, which
// looking at a single cell would not show.
int TestEditFolderView::checked(const QList<QAbstractButton*>& cells)
{
    return static_cast<int>(
        std::count_if(cells.begin(), cells.end(), [](QAbstractButton* b) { return b->isChecked(); }));
}

void TestEditFolderView::newCollectionStartsBlueWithARandomIcon()
{
    EditFolderView editor(std::nullopt, *m_data->folders);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.size(), EditFolderView::fixedSize);
    QCOMPARE(Catalogue::rawKeys(&editor), QStringList());
    QCOMPARE(Catalogue::unnamedControls(&editor).join(u"; "_s), QString());
    QVERIFY(editor.name().isEmpty());
    QVERIFY(!editor.saveButton()->isEnabled());
    QCOMPARE(editor.color(), u"Blue"_s);
    QCOMPARE(editor.colorCells().size(), 10);
    QVERIFY(editor.colorCells().first()->isChecked()); // Blue comes first by name
    QCOMPARE(checked(editor.colorCells()), 1);
    QVERIFY(Folder::iconSymbols().contains(editor.icon()));
    QCOMPARE(editor.iconCells().size(), Folder::iconSymbols().size());
    QCOMPARE(checked(editor.iconCells()), 1);
    // The starting icon is random, so its cell is found through the icon's position in
    // iconSymbols(). This also proves that the cells follow the order of that list.
    QVERIFY(editor.iconCells().at(Folder::iconSymbols().indexOf(editor.icon()))->isChecked());
    QCOMPARE(editor.preview()->color(), color(Folder::EnumColor::blue));

    // The controls change the choice.
    editor.colorCells().at(7)->click();
    // With Blue at index 0, index 7 is the eighth of the ten swatches, Red.
    QCOMPARE(editor.color(), u"Red"_s);
    QCOMPARE(editor.preview()->color(), color(Folder::EnumColor::red));
    editor.iconCells().at(Folder::iconSymbols().indexOf(u"star.fill"_s))->click();
    QCOMPARE(editor.icon(), u"star.fill"_s);
    QCOMPARE(editor.preview()->symbol(), u"star.fill"_s);
    // Still one: choosing the star must also clear the cell that was checked at the start.
    QCOMPARE(checked(editor.iconCells()), 1);
}

void TestEditFolderView::saveWaitsForANonBlankName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("spaces only") << u"   "_s << false;
    QTest::newRow("spaces and line breaks") << u" \n\t \n"_s << false;
    QTest::newRow("spaces around a name, kept") << u"  Work  "_s << true;
    QTest::newRow("over two lines, kept") << u"Work\nnotes"_s << true;
}

void TestEditFolderView::saveWaitsForANonBlankName()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    // The rule is checked twice, as a plain function here and through the state of the save button
    // below, so the two cannot drift apart.
    QCOMPARE(EditFolderView::isValidName(typed), valid);
    EditFolderView editor(std::nullopt, *m_data->folders);
    editor.show();
    editor.nameField()->setPlainText(typed);
    QCOMPARE(editor.saveButton()->isEnabled(), valid);
    // Return is the sheet's default action; it does nothing while the name is blank.
    QTest::keyClick(editor.nameField(), Qt::Key_Return);
    QCOMPARE(editor.isVisible(), !valid);
    // Rejected is also the result a dialog has before it is finished, so for a blank name it goes
    // with the sheet still being visible.
    QCOMPARE(editor.result(), valid ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!valid) {
        // Gives a folder made by mistake the time to arrive in the loader's list before the check
        // for emptiness.
        QTest::qWait(100);
        QVERIFY(m_data->folders->folders().empty());
        return;
    }
    QTRY_COMPARE(m_data->folders->folders().size(), 1u);
    const Folder& made = m_data->folders->folders().front();
    // The name is stored as typed, not trimmed: "  Work  " keeps its two spaces on either side,
    // and the line break in "Work\nnotes" stays.
    QCOMPARE(made.name, typed);
    QCOMPARE(made.color, editor.color());
    QCOMPARE(made.icon, editor.icon());
}

void TestEditFolderView::editingKeepsWhatIsNotTouched()
{
    // Written straight to the store, because the sheet offers neither this colour nor this icon
    // name.
    const auto context = m_data->database.backgroundContext();
    context->performAndWait([&] {
        (void)FolderLoader::add(*context, u"Old"_s, u"Mauve"_s, u"coffee"_s);
        (void)context->save();
    });
    QTRY_COMPARE(m_data->folders->folders().size(), 1u);
    // A copy, since the loader's entry changes with the save and the old id and creation time are
    // compared afterwards.
    const Folder stored = m_data->folders->folders().front();

    EditFolderView editor(stored, *m_data->folders);
    editor.show();
    QCOMPARE(editor.name(), u"Old"_s);
    // An unknown colour rings no swatch and draws in the secondary colour; an old icon name shows its symbol
    // and highlights no cell.
    QCOMPARE(checked(editor.colorCells()), 0);
    QVERIFY(editor.preview()->color() != color(Folder::EnumColor::green));
    QCOMPARE(editor.preview()->symbol(), u"cup.and.saucer.fill"_s);
    QCOMPARE(checked(editor.iconCells()), 0);
    editor.nameField()->setPlainText(u"Drinks"_s);
    editor.saveButton()->click();
    QVERIFY(!editor.isVisible());
    QTRY_COMPARE(m_data->folders->folders().front().name, u"Drinks"_s);
    const Folder& saved = m_data->folders->folders().front();
    QCOMPARE(saved.id, stored.id);
    QCOMPARE(saved.color, u"Mauve"_s);
    // The preview drew "coffee" as "cup.and.saucer.fill", but that translation is for display
    // only. Saving must write back the stored name, as it must the unknown colour.
    QCOMPARE(saved.icon, u"coffee"_s);
    QCOMPARE(saved.createdAt, stored.createdAt);
}

void TestEditFolderView::escapeAndAMissingStoreWriteNothing()
{
    {
        EditFolderView editor(std::nullopt, *m_data->folders);
        editor.show();
        editor.nameField()->setPlainText(u"Work"_s);
        // Sent to the sheet itself and not to the name field. The name is valid at this point, so
        // only the Escape key keeps it from being saved.
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }
    // A store not set up yet: the sheet closes and makes nothing.
    Database unset{Database::Options{}};
    // Settings in a separate file, so this second loader shares none with the fixture's.
    QSettings defaults(m_data->folder.root() + u"/other.ini"_s, QSettings::IniFormat);
    FolderLoader loader(unset, defaults);
    EditFolderView editor(std::nullopt, loader);
    editor.show();
    editor.nameField()->setPlainText(u"Work"_s);
    editor.saveButton()->click();
    QVERIFY(!editor.isVisible());
    QTest::qWait(100);
    QVERIFY(m_data->folders->folders().empty());
    // Reads the database directly as well, since the loader's list alone could be empty just
    // because it had not been refreshed.
    QVERIFY(FolderFetcher::fetch(m_data->database).empty());
}

QTEST_MAIN(TestEditFolderView)
#include "TestEditFolderView.moc"
