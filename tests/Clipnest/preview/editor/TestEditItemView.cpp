// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/enrichment/LinkService.h"
#include "Clipnest/model/Database.h"
#include "Clipnest/model/StoredClip.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/preview/EditItemView.h"
#include "Clipnest/preview/EditItemViewModel.h"
#include "Platform/script/Script.h"
#include "Snugstore/Storage.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/Catalogue.h"
#include "support/LocalHttpServer.h"
#include "support/StoreFixture.h"
#include "support/StoredClips.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Tests the clip editor at two levels: the widget through keys and its picker, and the view model
// through direct calls where timing or stored fields matter more than the window. A `Fixture`
// joins a store, the transform service and the transform manager; a test inserts a clip, hands the
// resulting record to an editor or view model, acts on it and reads the row back. Records have to
// come from `Fixture::insert()`, because the reading helpers dereference the row id that it sets.
// Transforms and page loads finish later, so their results are polled, while a check that nothing
// happens waits first.
Transform builtIn(const QString& name, BuiltInTransform operation, bool activated = true)
{
    Transform transform;
    // A new id on each call, so two transforms built with the same name and operation are still
    // different ones.
    transform.id = QUuid::createUuid();
    transform.name = name;
    transform.activated = activated;
    transform.builtIn = operation;
    return transform;
}

/// A real store in a temporary folder, and the transform runner and list over the built-ins.
struct Fixture
{
    Fixture()
    {
        // The picker sorts by name and puts "none" first, so with this default list row 1 is
        // "Remove whitespaces" and row 2 is "Uppercase", the reverse of the order given here.
        manager.setTransforms({builtIn(u"Uppercase"_s, BuiltInTransform::uppercase),
                               builtIn(u"Remove whitespaces"_s, BuiltInTransform::removeWhitespaces)});
    }

    /// Stores `stored` and gives the record the list would hand over.
    ClipboardItem insert(const StoredClip& stored)
    {
        const Platform::ObjectId id = StoredClips::insert(database, stored);
        // `stored` has to be a clip that `fromStored()` accepts, as the result is dereferenced at
        // once.
        ClipboardItem item = *ClipboardItem::fromStored(stored);
        item.objectId = id;
        return item;
    }
    /// The stored object as it is once every write asked for so far is done.
    StoredClip read(const ClipboardItem& item)
    {
        // For a row that no longer exists this default clip is returned, so the caller's compare
        // fails instead of the read.
        StoredClip stored;
        const auto context = database.backgroundContext();
        context->performAndWait([&] {
            if (const auto object = context->existingObject(*item.objectId))
                stored = StoredClip::fromObject(*object);
        });
        return stored;
    }
    /// The rich data, which loaded objects leave out.
    QByteArray richData(const ClipboardItem& item)
    {
        // Stays empty when the attribute has no value, which is why callers compare it with
        // `value_or(QByteArray())`.
        QByteArray bytes;
        const auto context = database.backgroundContext();
        context->performAndWait([&] {
            if (const auto value = context->value(*item.objectId, u"contentRichTextData"_s))
                bytes = value->toByteArray();
        });
        return bytes;
    }
    // The last service, the one for links, is null: a saved link gets no new page data here. The
    // test that needs a page passes its own list of services.
    EditItemViewModel::Services services() { return {&database, &transforms, nullptr}; }

    // The order of these members matters: `database` refers into `store` and `manager` is built on
    // `transforms`, so each has to stay below the one it uses. Destruction then runs the other way
    // round.
    StoreFixture store;
    Database& database = store.database;
    TransformService transforms{nullptr};
    TransformManager manager{transforms};
};

QStringList rows(const QComboBox* picker)
{
    QStringList texts;
    for (int row = 0; row < picker->count(); ++row)
        texts.append(picker->itemText(row));
    return texts;
}

/// The names of the attributes where `actual` differs from `expected`.
QString differences(const StoredClip& actual, const StoredClip& expected)
{
    QStringList names;
    // Serves the message of a failed compare: it names the attributes that differ, where a plain
    // compare could only say that two clips are not equal.
    for (const auto& [name, value] : actual.changes(expected))
        names.append(name + u'=' + value.toString());
    return names.join(u", "_s);
}

} // namespace

/// The clip editor on the offscreen platform, over a real store and the real transform runner.
class TestEditItemView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensOnTheTextAndEnablesSaveOnlyOnAChange();
    void pickerListsTheActivatedTransformsByName();
    void transformRewritesTheTextAfterTheDelay();
    void typingWinsOverALateTransform();
    void savingWritesAndClosingWritesNothing();
    void savingRewritesTheKind_data();
    void savingRewritesTheKind();
    void anEditedLinkTakesItsNewPage();
};

void TestEditItemView::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
}

void TestEditItemView::opensOnTheTextAndEnablesSaveOnlyOnAChange()
{
    Fixture f;
    // 5023 characters over three lines, to see that a long text reaches the editor whole and with
    // its line breaks.
    const QString text = u"first line\nsecond line\n"_s + QString(5000, u'x');
    EditItemView editor(f.insert(StoredClips::text(text)), f.manager, f.services());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.textEditor()->toPlainText(), text);
    QVERIFY(!editor.saveButton()->isEnabled());
    QVERIFY(!editor.isWindowModified());
    QVERIFY(Catalogue::rawKeys(&editor).isEmpty());
    QCOMPARE(Catalogue::unnamedControls(&editor).join(u"; "_s), QString());

    QTest::keyClicks(editor.textEditor(), u"a"_s);
    QVERIFY(editor.saveButton()->isEnabled());
    QVERIFY(editor.isWindowModified());
    // Save and the modified mark both go back once the loaded text is restored, so they depend on
    // a comparison with that text and not on whether anything was typed.
    QTest::keyClick(editor.textEditor(), Qt::Key_Backspace);
    QCOMPARE(editor.textEditor()->toPlainText(), text);
    QVERIFY(!editor.saveButton()->isEnabled());
    QVERIFY(!editor.isWindowModified());
}

void TestEditItemView::pickerListsTheActivatedTransformsByName()
{
    Fixture f;
    // Kept in a variable so that its id stays the same in the second `setTransforms()` call, where
    // it is only switched off. "Zeta" is built anew there and gets another id.
    Transform beta = builtIn(u"beta"_s, BuiltInTransform::lowercase);
    f.manager.setTransforms({builtIn(u"Zeta"_s, BuiltInTransform::uppercase),
                             builtIn(u"Alpha"_s, BuiltInTransform::capitalizeWords, false), beta});
    EditItemView editor(f.insert(StoredClips::text(u"text"_s)), f.manager, f.services());
    // Plain string order: upper case before lower case; the switched-off one is not offered.
    QCOMPARE(rows(editor.transformPicker()), (QStringList{qtTrId("none"), u"Zeta"_s, u"beta"_s}));

    // Switched off in the settings while chosen: it leaves the picker, which goes back to "none".
    editor.transformPicker()->setCurrentIndex(2);
    // "none" is row 0 and "Zeta" row 1, so row 2 is `beta`.
    QCOMPARE(editor.viewModel().transform(), beta);
    beta.activated = false;
    f.manager.setTransforms({builtIn(u"Zeta"_s, BuiltInTransform::uppercase), beta});
    // No event loop runs in between: the open editor's picker has followed the manager by the time
    // `setTransforms()` returns.
    QCOMPARE(rows(editor.transformPicker()), (QStringList{qtTrId("none"), u"Zeta"_s}));
    QCOMPARE(editor.transformPicker()->currentIndex(), 0);
    QVERIFY(!editor.viewModel().transform());
}

void TestEditItemView::transformRewritesTheTextAfterTheDelay()
{
    Fixture f;
    EditItemView editor(f.insert(StoredClips::text(u"make it loud"_s)), f.manager, f.services());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QComboBox* picker = editor.transformPicker();
    QCOMPARE(rows(picker), (QStringList{qtTrId("none"), u"Remove whitespaces"_s, u"Uppercase"_s}));
    const auto text = [&editor] { return editor.textEditor()->toPlainText(); };

    // A burst of choices runs only the last one: here "none", which changes nothing.
    picker->setCurrentIndex(2);
    picker->setCurrentIndex(0);
    // Outlasts the delay, found below to be at least 90 ms, so an "Uppercase" left over from the
    // first choice would have shown by now.
    QTest::qWait(300);
    QCOMPARE(text(), u"make it loud"_s);

    QElapsedTimer clock;
    // Started before the choice, so that the measured time covers the whole delay.
    clock.start();
    picker->setCurrentIndex(2);
    QCOMPARE(text(), u"make it loud"_s);
    QTRY_COMPARE(text(), u"MAKE IT LOUD"_s);
    // Only a lower limit is checked: polling and a busy machine can add time but not take any
    // away.
    QVERIFY2(clock.elapsed() >= 90, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(editor.saveButton()->isEnabled());

    // The next choice works on the text as it now is, and "none" leaves it so.
    picker->setCurrentIndex(1);
    // The capitals show what it worked on: starting again from the loaded text would have given
    // "makeitloud".
    QTRY_COMPARE(text(), u"MAKEITLOUD"_s);
    picker->setCurrentIndex(0);
    QTest::qWait(300);
    QCOMPARE(text(), u"MAKEITLOUD"_s);
    // Each result is one step back.
    QTest::keyClick(editor.textEditor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), u"MAKE IT LOUD"_s);
}

void TestEditItemView::typingWinsOverALateTransform()
{
    Fixture f;
    EditItemViewModel vm(f.services());
    vm.load(f.insert(StoredClips::text(u"quiet"_s)));
    vm.setTransform(builtIn(u"Uppercase"_s, BuiltInTransform::uppercase));
    // Called directly, so the picker's delay plays no part: the run is under way when the call
    // returns, and its result comes later.
    vm.applyTransform();
    QVERIFY(vm.isTransforming());
    // This edit falls within the run. The late result, "QUIET" from the old text, has to be
    // dropped and not laid over the newer one.
    vm.setText(u"quiet, typed"_s);
    QTRY_VERIFY(!vm.isTransforming());
    // Time for a dropped result to show itself after all, before the text is compared.
    QTest::qWait(50);
    QCOMPARE(vm.modified().text, u"quiet, typed"_s);

    // A choice made while one runs waits for it and works on its result.
    vm.applyTransform();
    vm.setTransform(builtIn(u"Remove whitespaces"_s, BuiltInTransform::removeWhitespaces));
    // "Uppercase" was still set for the run started before this choice. It turns "quiet, typed"
    // into "QUIET, TYPED", and the waiting second run makes that "QUIET,TYPED". Had the second
    // started from the text of this moment, the result would be in lower case.
    vm.applyTransform();
    QTRY_COMPARE(vm.modified().text, u"QUIET,TYPED"_s);
    QTRY_VERIFY(!vm.isTransforming());
}

void TestEditItemView::savingWritesAndClosingWritesNothing()
{
    Fixture f;
    const ClipboardItem item = f.insert(StoredClips::text(u"before"_s));
    // Returns nothing because QVERIFY returns from the function it stands in: a window that is not
    // exposed ends the typing and marks the test as failed, while the caller goes on.
    const auto typeOver = [](EditItemView& editor, const QString& text) {
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // Selects the whole text, so the first letter typed replaces it.
        QTest::keyClick(editor.textEditor(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor.textEditor(), text);
    };

    // Closed with the window's button: nothing is written.
    int dismissed = 0;
    {
        EditItemView editor(item, f.manager, f.services());
        connect(&editor, &EditItemView::dismissRequested, this, [&] { ++dismissed; });
        typeOver(editor, u"discarded"_s);
        editor.close();
    }
    QCOMPARE(f.read(item).string, u"before"_s);
    // Closing the window does not emit `dismissRequested`; the signal belongs to the actions that
    // finish by saving.
    QCOMPARE(dismissed, 0);

    // Ctrl+Return in the text saves (Return alone is a new line) and closes.
    {
        EditItemView editor(item, f.manager, f.services());
        connect(&editor, &EditItemView::dismissRequested, this, [&] { ++dismissed; });
        typeOver(editor, u"after"_s);
        // This Return stays in the text and is the newline at the end of the "after\n" read back
        // below.
        QTest::keyClick(editor.textEditor(), Qt::Key_Return);
        QTest::keyClick(editor.textEditor(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(dismissed, 1);
        QVERIFY(!editor.isWindowModified());
    }
    QCOMPARE(f.read(item).string, u"after\n"_s);

    // Return on the picker is the default action too; without a store the editor still closes.
    {
        // All services are null here, so the save has no store to write to, and the row must keep
        // the text of the block before.
        EditItemView editor(item, f.manager, {});
        connect(&editor, &EditItemView::dismissRequested, this, [&] { ++dismissed; });
        typeOver(editor, u"nowhere"_s);
        QTest::keyClick(editor.transformPicker(), Qt::Key_Return);
        QCOMPARE(dismissed, 2);
    }
    QCOMPARE(f.read(item).string, u"after\n"_s);
}

void TestEditItemView::savingRewritesTheKind_data()
{
    // Each row holds the clip as stored, the new text and the clip expected after saving. The
    // expected one is a copy with only the changing fields touched, so every field left alone is
    // checked to stay as it was.
    QTest::addColumn<StoredClip>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StoredClip>("after");

    StoredClip rich = StoredClips::text(u"Bold words"_s);
    rich.itemType = u"Rich Text"_s;
    rich.contentRichTextData = "{\\rtf1 {\\b Bold} words}"_ba;
    rich.pbType = u"public.rtf,public.html,public.utf8-plain-text"_s;
    // The copy still carries the rich data. The test function clears it before comparing and
    // checks its removal through `richData()`.
    StoredClip plain = rich;
    plain.string = u"Plain words"_s;
    plain.itemType = u"Text"_s;
    // Once rich text or a link is edited, plain text is the only type left in the list.
    plain.pbType = u"public.utf8-plain-text"_s;
    QTest::newRow("rich text becomes text without its rich data") << rich << u"Plain words"_s << plain;

    StoredClip link = StoredClips::text(u"https://example.org/a"_s);
    link.itemType = u"Link"_s;
    link.contentLinkUrl = QUrl(u"https://example.org/a"_s);
    link.contentLinkTitle = u"Old page"_s;
    link.contentLinkImageUrl = QUrl(u"file:///tmp/old.png"_s);
    link.pbType = u"public.url,public.utf8-plain-text"_s;
    StoredClip moved = link;
    moved.string = u"https://example.org/b"_s;
    moved.contentLinkUrl = QUrl(u"https://example.org/b"_s);
    // Title and image describe the page at the old address, so they go when the address changes,
    // while the kind stays "Link".
    moved.contentLinkTitle = std::nullopt;
    moved.contentLinkImageUrl = std::nullopt;
    moved.pbType = u"public.utf8-plain-text"_s;
    QTest::newRow("a link to a new address forgets the old page") << link << u"https://example.org/b"_s << moved;

    StoredClip same = link;
    // The added newline changes the text but not the address read from it, so title and image
    // stay. The type list still shrinks, as the text was edited.
    same.string = u"https://example.org/a\n"_s;
    same.pbType = u"public.utf8-plain-text"_s;
    QTest::newRow("a link to the same address keeps its page") << link << u"https://example.org/a\n"_s << same;

    // Taken from `moved`, where title and image are already empty, so only the kind and the
    // address are left to change.
    StoredClip text = moved;
    text.string = u"example dot org"_s;
    text.itemType = u"Text"_s;
    text.contentLinkUrl = std::nullopt;
    QTest::newRow("a link that is no longer one becomes text") << link << u"example dot org"_s << text;

    StoredClip color = StoredClips::text(u"#FF0000"_s);
    color.itemType = u"Color"_s;
    color.contentColor = u"#FF0000"_s;
    // `contentColor` is copied on purpose: after the save the text says #00FF00 while that field
    // keeps #FF0000, and the kind stays "Color".
    StoredClip recoloured = color;
    recoloured.string = u"#00FF00"_s;
    QTest::newRow("other kinds change only their text") << color << u"#00FF00"_s << recoloured;
}

void TestEditItemView::savingRewritesTheKind()
{
    QFETCH(StoredClip, before);
    QFETCH(QString, text);
    QFETCH(StoredClip, after);
    Fixture f;
    const ClipboardItem item = f.insert(before);
    // Proves that the rich data did reach the store. Without this, finding none at the end would
    // say nothing about the save.
    QCOMPARE(f.richData(item), before.contentRichTextData.value_or(QByteArray()));
    // Loaded objects leave the rich data out; it is looked at on its own.
    after.contentRichTextData = std::nullopt;
    EditItemViewModel vm(f.services());
    vm.load(item);
    vm.setText(text);
    vm.save(item);
    // The id exists only after the insert, so the table cannot hold it, yet the compare below
    // includes it.
    after.objectId = *item.objectId;
    const StoredClip stored = f.read(item);
    QVERIFY2(stored == after, qPrintable(differences(stored, after)));
    QVERIFY(f.richData(item).isEmpty());
}

void TestEditItemView::anEditedLinkTakesItsNewPage()
{
    Fixture f;
    LocalHttpServer server;
    server.setPage("/article", "text/html", "<html><head><title>The new page</title></head></html>");
    // The page is served on 127.0.0.1, which previews may reach only with the hidden setting.
    Toolcrate::UserDefaults::standard().set(LinkService::allowsPrivateAddressesKey, true);
    // Hands over what it learns about a page as a change to the stored clip. The callback holds
    // the database by reference, which works because `f` is declared first and so outlives
    // `links`.
    LinkService links(nullptr, {},
                      [&database = f.database](const ClipboardItem& item, std::function<void(StoredClip&)> change) {
                          database.withManagedItem(item, std::move(change));
                      });
    StoredClip link = StoredClips::text(u"http://127.0.0.1:1/old"_s);
    link.itemType = u"Link"_s;
    link.contentLinkUrl = QUrl(u"http://127.0.0.1:1/old"_s);
    link.contentLinkTitle = u"Old page"_s;
    const ClipboardItem item = f.insert(link);

    EditItemViewModel vm({&f.database, &f.transforms, &links});
    vm.load(item);
    vm.setText(server.url(u"/article"_s).toString());
    vm.save(item);
    // The save returns before the page is loaded. Each poll reads the row afresh, and the waiting
    // in between keeps the event loop turning. "Old page" was stored at the start, so the new
    // title can only come from the load.
    QTRY_COMPARE_WITH_TIMEOUT(f.read(item).contentLinkTitle, std::optional(u"The new page"_s), 15000);
    QCOMPARE(f.read(item).contentLinkUrl, server.url(u"/article"_s));
    // The setting lives in the shared defaults and not in the fixture, so it does not go away with
    // `f`.
    Toolcrate::UserDefaults::standard().remove(LinkService::allowsPrivateAddressesKey);
}

QTEST_MAIN(TestEditItemView)
#include "TestEditItemView.moc"
