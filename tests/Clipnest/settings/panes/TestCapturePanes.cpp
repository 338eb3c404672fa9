// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/capture/RuleChecker.h"
#include "Clipnest/enrichment/IconService.h"
#include "Clipnest/model/AppGroupStore.h"
#include "Clipnest/model/HotEdgeSettings.h"
#include "Clipnest/model/PlainTextSettings.h"
#include "Clipnest/model/Store.h"
#include "Clipnest/paste/TransformManager.h"
#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/AllowSettingsView.h"
#include "Clipnest/settings/HotEdgeSettingsView.h"
#include "Clipnest/settings/IgnoreSettingsView.h"
#include "Clipnest/settings/PlainTextSettingsView.h"
#include "Clipnest/settings/QueueSettingsView.h"
#include "Clipnest/settings/QuickModeSettingsView.h"
#include "Clipnest/settings/SettingsManager.h"
#include "Clipnest/settings/ShortcutRecorder.h"
#include "Clipnest/settings/ShortcutsSettingsView.h"
#include "Clipnest/settings/TrackFileList.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Platform/pasteboard/PasteboardItem.h"
#include "Platform/script/Script.h"
#include "Toolcrate/foundation/UserDefaults.h"
#include "support/Catalogue.h"
#include "support/ScreenshotFixture.h"
#include "support/TestDataFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace Clipnest;

namespace
{

// Looks a child up by type and name. The callers check several results in one QVERIFY, which can't
// tell which was null, so the missing name is written to the log here.
template <typename T> T* child(const QWidget& pane, const QString& name)
{
    T* found = pane.findChild<T*>(name);
    if (!found)
        qWarning("no child named %s", qPrintable(name));
    return found;
}

// Stands in for a user's choice. Setting the index from code does not send activated(), which Qt
// keeps for user action, so it is sent by hand. That also makes choosing the entry already shown
// count as a choice.
void choose(QComboBox* picker, int index)
{
    picker->setCurrentIndex(index);
    emit picker->activated(index);
}

// The path need not exist. Several tests use names such as /a, where only the URL is compared.
QUrl file(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

constexpr QKeyCombination ctrlAltM{Qt::ControlModifier | Qt::AltModifier, Qt::Key_M};

} // namespace

/// The panes over the real settings store, user defaults in a temporary folder and the shortcut service.
class TestCapturePanes : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase() runs once, but init() and cleanup() run around every test and every data row,
    // so each starts with new settings and its own folder.
    void initTestCase();
    void init();
    void cleanup();
    void hotEdgeGreysTheDelayAndClampsIt();
    void quickModeKeepsItsChoiceWhileOff();
    void queueShowsDefaultsAndWritesChoices();
    void plainTextHidesClearFormattingButKeepsIt();
    void shortcutsPaneHasItsRowsAndFollowsTheStore();
    void allowPaneSwitchesKinds();
    void ignorePaneKeepsTextAsTyped();
    void captureRulesReadWhatThePanesWrite();
    void trackFileListTakesEachFileOnce();
    void dropsAddOnlyTheFirstFile();
    void plusButtonAddsTheChosenFiles();
    void panesShowNoRawKeys();
    void keysReachAShortcutRecorder();
    void savesScreenshots_data();
    void savesScreenshots();

private:
    // Gathers the current objects as borrowed pointers, good only until cleanup() deletes them.
    PaneServices panes() const;

    std::unique_ptr<TestDataFolder> m_folder;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<HotEdgeSettings> m_hotEdge;
    std::unique_ptr<PlainTextSettings> m_plainText;
    std::unique_ptr<IgnoreSettings> m_ignore;
    std::unique_ptr<Platform::GlobalShortcutService> m_shortcuts;
    std::unique_ptr<AppGroupStore> m_suite;
};

void TestCapturePanes::initTestCase()
{
    QVERIFY(Catalogue::installEnglish());
}

void TestCapturePanes::init()
{
    // Everything below is new for each test, so a setting changed in one can't reach the next.
    m_folder = std::make_unique<TestDataFolder>();
    m_store = std::make_unique<Store>();
    Store::install(m_store.get());
    // The three settings objects made from this share one file. The hot edge test opens the same
    // path a second time to plant a value behind their backs.
    const Toolcrate::UserDefaults defaults(m_folder->root() + u"/defaults.conf"_s);
    m_hotEdge = std::make_unique<HotEdgeSettings>(defaults);
    HotEdgeSettings::install(m_hotEdge.get());
    m_plainText = std::make_unique<PlainTextSettings>(defaults);
    PlainTextSettings::install(m_plainText.get());
    m_ignore = std::make_unique<IgnoreSettings>(defaults);
    IgnoreSettings::install(m_ignore.get());
    m_shortcuts = std::make_unique<Platform::GlobalShortcutService>();
    Platform::GlobalShortcutService::install(m_shortcuts.get());
    // The window opens on the general pane first, which reads the shared suite.
    m_suite = std::make_unique<AppGroupStore>(Toolcrate::UserDefaults(m_folder->root() + u"/group.conf"_s));
    AppGroupStore::install(m_suite.get());
}

PaneServices TestCapturePanes::panes() const
{
    // Transforms and icons are left unset; the screenshot test adds its own to the copy it gets.
    return {.store = m_store.get(),
            .appGroupStore = m_suite.get(),
            .ignoreSettings = m_ignore.get(),
            .hotEdgeSettings = m_hotEdge.get(),
            .plainTextSettings = m_plainText.get(),
            .shortcuts = m_shortcuts.get()};
}

void TestCapturePanes::cleanup()
{
    AppGroupStore::install(nullptr);
    m_suite.reset();
    m_shortcuts.reset();
    // These four pointers are withdrawn before the objects behind them are deleted below, so none
    // of them is left pointing at a deleted object.
    IgnoreSettings::install(nullptr);
    PlainTextSettings::install(nullptr);
    HotEdgeSettings::install(nullptr);
    Store::install(nullptr);
    m_ignore.reset();
    m_plainText.reset();
    m_hotEdge.reset();
    m_store.reset();
    // The folder goes last because the settings files lie in it.
    m_folder.reset();
}

void TestCapturePanes::hotEdgeGreysTheDelayAndClampsIt()
{
    HotEdgeSettingsView pane(*m_store, *m_hotEdge);
    auto* toggle = child<QCheckBox>(pane, u"hotEdge"_s);
    auto* delay = child<QDoubleSpinBox>(pane, u"delay"_s);
    auto* stack = child<QWidget>(pane, u"delayStack"_s);
    QVERIFY(toggle && delay && stack);
    // The stored setting has three states. Not set at all is the starting one, and the pane shows
    // it as off.
    QVERIFY(!m_store->preference()._hotEdge.has_value());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!stack->isEnabled());
    // The expected text is built with the system locale, because a spin box writes 0.2 or 0,2
    // depending on it.
    QCOMPARE(delay->text(), QLocale::system().toString(0.2, 'f', 1));

    toggle->click();
    QCOMPARE(m_store->preference()._hotEdge, std::optional(true));
    QVERIFY(stack->isEnabled());
    QCOMPARE(m_hotEdge->delay(), 0.2);

    delay->setValue(1);
    QCOMPARE(delay->text(), QLocale::system().toString(1.0, 'f', 1));
    QCOMPARE(m_hotEdge->delay(), 1.0);
    // No delay below zero, whether typed or found stored by an older version.
    delay->setValue(-3);
    QCOMPARE(m_hotEdge->delay(), 0.0);
    // Writes -2.5 straight into the defaults file, past the spin box and its lower limit. The
    // settings object must still answer 0.0, so the limit has to hold on reading too.
    Toolcrate::UserDefaults(m_folder->root() + u"/defaults.conf"_s).set(u"HotEdgeSettings.delay"_s, -2.5);
    QCOMPARE(m_hotEdge->delay(), 0.0);

    // A change made elsewhere shows while the pane is open.
    m_store->update([](Preference& p) { p.setHotEdge(false); });
    QVERIFY(!toggle->isChecked());
    QVERIFY(!stack->isEnabled());
}

void TestCapturePanes::quickModeKeepsItsChoiceWhileOff()
{
    QuickModeSettingsView pane(*m_store);
    auto* toggle = child<QCheckBox>(pane, u"quickMode"_s);
    auto* picker = child<QComboBox>(pane, u"quickModeTo"_s);
    QVERIFY(toggle && picker);
    QVERIFY(!picker->isEnabled());
    QCOMPARE(picker->currentText(), u"Copy"_s);

    toggle->click();
    QVERIFY(picker->isEnabled());
    // Index 3 of the picker stands for pasteRaw, as the next check shows; reordering the entries
    // would break this pairing.
    choose(picker, 3);
    QCOMPARE(m_store->preference().quickModeTo(), Preference::CopyPasteAction::pasteRaw);
    toggle->click();
    // Switching off writes false and leaves the picker's value alone. The raw optional is compared
    // at the end, since a choice that had been cleared would show there as empty.
    QCOMPARE(m_store->preference()._quickMode, std::optional(false));
    QVERIFY(!picker->isEnabled());
    QCOMPARE(picker->currentIndex(), 3);
    QCOMPARE(m_store->preference()._quickModeTo, std::optional(Preference::CopyPasteAction::pasteRaw));
}

void TestCapturePanes::queueShowsDefaultsAndWritesChoices()
{
    QueueSettingsView pane(*m_store, *m_shortcuts);
    auto* pasteMode = child<QComboBox>(pane, u"queuePasteMode"_s);
    auto* insertMode = child<QComboBox>(pane, u"queueInsertMode"_s);
    QVERIFY(pasteMode && insertMode);
    QCOMPARE(pasteMode->currentText(), u"Sequential"_s);
    QCOMPARE(insertMode->currentText(), u"First"_s);
    // Choosing the default still writes it.
    choose(pasteMode, 0);
    QCOMPARE(m_store->preference()._queuePasteMode, std::optional(Preference::QueuePasteMode::sequential));
    choose(insertMode, 1);
    QCOMPARE(m_store->preference().queueInsertMode(), Preference::QueueInsertMode::last);
    QVERIFY(pane.findChild<ShortcutRecorder*>(u"recorder.pasteStack"_s));
}

void TestCapturePanes::plainTextHidesClearFormattingButKeepsIt()
{
    PlainTextSettingsView pane(*m_store, *m_plainText, *m_shortcuts);
    pane.show();
    auto* toggle = child<QCheckBox>(pane, u"switch.plainText"_s);
    auto* clear = child<QCheckBox>(pane, u"clearClipboardFormatting"_s);
    auto* section = child<QWidget>(pane, u"clearFormattingSection"_s);
    QVERIFY(toggle && clear && section);
    QVERIFY(pane.findChild<ShortcutRecorder*>(u"recorder.plainText"_s));
    // isHidden() asks about the section's own hidden flag, so the answer does not depend on what
    // the window system has drawn yet.
    QVERIFY(section->isHidden());

    toggle->click();
    QVERIFY(m_store->preference().plainText());
    QVERIFY(!section->isHidden());
    clear->click();
    QVERIFY(m_plainText->clearClipboardFormatting());
    // Turning plain text off only hides the section. The choice inside it must survive, so it is
    // checked in the settings object and, once the section is back, in its box as well.
    toggle->click();
    QVERIFY(section->isHidden());
    QVERIFY(m_plainText->clearClipboardFormatting());

    // The plain-text shortcut flips the same setting; the pane follows.
    m_store->update([](Preference& p) { p.setPlainText(true); });
    QVERIFY(toggle->isChecked());
    QVERIFY(!section->isHidden());
    QVERIFY(clear->isChecked());
}

void TestCapturePanes::shortcutsPaneHasItsRowsAndFollowsTheStore()
{
    ShortcutsSettingsView pane(*m_store, *m_shortcuts);
    // Only these two of the seven rows carry an on/off switch beside the recorder.
    const QStringList withSwitch{u"togglePasteboardObservation"_s, u"pinSideWindow"_s};
    const QStringList rows{
        u"togglePasteboardObservation"_s, u"readClipboard"_s,  u"toggleSideWindow"_s, u"pinSideWindow"_s,
        u"toggleSideWindowPosition"_s,    u"showMainWindow"_s, u"captureText"_s};
    for (const QString& name : rows) {
        auto* row = pane.findChild<QWidget*>(u"shortcutRow."_s + name);
        QVERIFY2(row, qPrintable(name));
        // Compares two truths, so the check works both ways: a switch missing from a listed row
        // fails, and so does a switch on a row that should have none.
        QCOMPARE(row->findChild<QCheckBox*>() != nullptr, withSwitch.contains(name));
        QVERIFY(row->findChild<ShortcutRecorder*>());
        // Only the main window's row has no caption.
        QCOMPARE(row->findChild<QLabel*>(u"caption"_s) == nullptr, name == u"showMainWindow"_s);
    }
    // The paste stack's and plain text's shortcuts are recorded in their own panes.
    QVERIFY(!pane.findChild<QWidget*>(u"shortcutRow.pasteStack"_s));
    QVERIFY(!pane.findChild<QWidget*>(u"shortcutRow.plainText"_s));
    QVERIFY(pane.findChild<ShortcutRecorder*>(u"recorder.globalAction"_s));

    auto* tracking = child<QCheckBox>(pane, u"switch.togglePasteboardObservation"_s);
    QVERIFY(tracking && tracking->isChecked());
    tracking->click();
    QVERIFY(!m_store->preference().enablesTracking);
    m_store->update([](Preference& p) { p.enablesTracking = true; });
    QVERIFY(tracking->isChecked());

    auto* to = child<QComboBox>(pane, u"globalActionTo"_s);
    auto* context = child<QComboBox>(pane, u"globalActionContext"_s);
    QCOMPARE(to->currentText(), u"Paste"_s);
    QCOMPARE(context->currentText(), u"Side Window"_s);
    // Both pickers leave their defaults for index 0, which is copy in the first and queue in the
    // second.
    choose(to, 0);
    choose(context, 0);
    QCOMPARE(m_store->preference()._globalActionTo, std::optional(Preference::CopyPasteAction::copy));
    QCOMPARE(m_store->preference()._globalActionContext, std::optional(Preference::GlobalActionContext::queue));

    // The fixed keys: fifteen rows, each but the first with its help tag.
    QStringList tips;
    // Keeps the form rows that are neither named as shortcut rows nor hold a recorder. The second
    // test is needed for the global action, whose recorder sits outside the named rows checked
    // above.
    for (QWidget* row : pane.findChildren<QWidget*>()) {
        if (row->property("formRow").toBool() && !row->objectName().startsWith(u"shortcutRow."_s) &&
            !row->findChild<ShortcutRecorder*>())
            tips.append(row->toolTip());
    }
    QCOMPARE(tips.size(), 15);
    QVERIFY(tips.first().isEmpty());
    // Exactly one tip is empty and the line before shows it is the first, so the other fourteen
    // must all have text.
    QCOMPARE(tips.count(QString()), 1);
    QVERIFY(tips.contains(u"Ctrl C"_s));
}

void TestCapturePanes::allowPaneSwitchesKinds()
{
    AllowSettingsView pane(*m_store, *m_ignore, nullptr);
    // The pattern is anchored and its dot escaped, so only names that begin with "itemType." are
    // taken.
    const QList<QCheckBox*> kinds = pane.findChildren<QCheckBox*>(QRegularExpression(u"^itemType\\."_s));
    QCOMPARE(kinds.size(), 9);
    for (QCheckBox* kind : kinds)
        QVERIFY(kind->isChecked());
    auto* image = child<QCheckBox>(pane, u"itemType.Image"_s);
    QVERIFY(image);
    image->click();
    // The boxes say what is allowed while the setting holds what is ignored, so clearing a box
    // puts its kind into the set and ticking it takes the kind out.
    QCOMPARE(m_ignore->ignoreItemTypes(), QSet<ItemType>{ItemType::image});
    image->click();
    QVERIFY(m_ignore->ignoreItemTypes().isEmpty());
    // Switching off a kind the set already holds leaves it there once.
    m_ignore->setIgnoreItemTypes({ItemType::image});
    QVERIFY(!image->isChecked());
    // The box is already off, so this changes nothing and sends no signal; the set must still hold
    // the one kind.
    image->setChecked(false);
    QCOMPARE(m_ignore->ignoreItemTypes(), QSet<ItemType>{ItemType::image});
    QVERIFY(child<TrackFileList>(pane, u"allowApps"_s));
}

void TestCapturePanes::ignorePaneKeepsTextAsTyped()
{
    IgnoreSettingsView pane(*m_store, *m_ignore, nullptr);
    for (const QString& name : {u"settings.ignore.confidential"_s, u"settings.ignore.transient"_s,
                                u"settings.ignore.generatedData"_s, u"ignoreUniversalClipboard"_s}) {
        auto* toggle = child<QCheckBox>(pane, name);
        QVERIFY(toggle && toggle->isChecked());
    }
    auto* types = child<QPlainTextEdit>(pane, u"ignorePasteboardTypes"_s);
    auto* words = child<QPlainTextEdit>(pane, u"ignoreString"_s);
    QVERIFY(types && words);
    QCOMPARE(types->toPlainText(), IgnoreSettings::defaultIgnorePasteboardTypes().join(u','));

    // The field starts with the default types. Selecting them all first makes the typed text
    // replace them and not add to them.
    types->setFocus();
    types->selectAll();
    QTest::keyClicks(types, u"a.type, b.type"_s);
    // The list is split at the commas and nothing is trimmed, so the second type keeps its leading
    // space. Joining the parts again gives exactly what was typed.
    QCOMPARE(m_ignore->ignorePasteboardTypes(), (QStringList{u"a.type"_s, u" b.type"_s}));
    QCOMPARE(types->toPlainText(), u"a.type, b.type"_s);
    types->clear();
    // An empty field gives a list with one empty entry, as splitting an empty string does, and not
    // an empty list.
    QCOMPARE(m_ignore->ignorePasteboardTypes(), QStringList{QString()});

    QTest::keyClicks(words, u" secret, ,Plan B "_s);
    QCOMPARE(m_store->preference().ignoreString, u" secret, ,Plan B "_s);
    QCOMPARE(words->toPlainText(), u" secret, ,Plan B "_s);
    // The stored string keeps every space, and the cleaning happens on reading. " secret, ,Plan B
    // " splits into three parts; the outer spaces are trimmed, the blank middle part is dropped,
    // and the space inside "Plan B" stays.
    QCOMPARE(m_store->preference().ignoreWords(), (QStringList{u"secret"_s, u"Plan B"_s}));
    // A change made elsewhere replaces the text; the pane's own edits never move the cursor.
    m_store->update([](Preference& p) { p.ignoreString = u"other"_s; });
    QCOMPARE(words->toPlainText(), u"other"_s);

    auto* confidential = child<QCheckBox>(pane, u"settings.ignore.confidential"_s);
    confidential->click();
    QVERIFY(!m_store->preference().ignoreConfidential);
}

/// The capture road's own rule checker, over the same store and settings the program uses, follows each edit.
void TestCapturePanes::captureRulesReadWhatThePanesWrite()
{
    // The preference is fetched through a function and the ignore settings are passed as an
    // object, so one checker made before the edits can follow them all. Store::shared() is the
    // store init() installed, the same one the panes write to.
    const RuleChecker rules([] { return Store::shared().preference(); }, *m_ignore, {});
    using Platform::PasteboardItem;
    using Platform::PasteboardType;
    const auto text = [](const char* content) {
        return PasteboardItem::withData({{PasteboardType::string(), content}});
    };

    IgnoreSettingsView ignore(*m_store, *m_ignore, nullptr);
    auto* words = child<QPlainTextEdit>(ignore, u"ignoreString"_s);
    QVERIFY(rules.isItemAllowed(text("the hush money")));
    // The blank entry between the commas matters. If it counted as a word, a single space would
    // match "nothing to see" below and shut that text out.
    QTest::keyClicks(words, u"hush, ,plan"_s);
    QVERIFY(!rules.isItemAllowed(text("the hush money")));
    QVERIFY(!rules.isItemAllowed(text("a plan")));
    QVERIFY(rules.isItemAllowed(text("nothing to see")));

    auto* types = child<QPlainTextEdit>(ignore, u"ignorePasteboardTypes"_s);
    // Sets the whole text at once, which replaces the default types; the second check expects a
    // type outside the new list to pass.
    types->setPlainText(u"org.example.secret"_s);
    QVERIFY(rules.hasIgnoredType({PasteboardType(u"org.example.secret"_s)}));
    QVERIFY(!rules.hasIgnoredType({PasteboardType(u"com.agilebits.onepassword"_s)}));

    // An allow list shuts out every other application, the ignore list's or not.
    AllowSettingsView allow(*m_store, *m_ignore, nullptr);
    const QUrl editor = file(m_folder->root() + u"/editor"_s);
    const QUrl other = file(m_folder->root() + u"/other"_s);
    // With an empty allow list the other application passes. Adding the editor below is the only
    // change before it is refused.
    QVERIFY(rules.isAppAllowed(u"other"_s, other));
    child<TrackFileList>(allow, u"allowApps"_s)->addFile(editor);
    QVERIFY(rules.isAppAllowed(u"editor"_s, editor));
    QVERIFY(!rules.isAppAllowed(u"other"_s, other));
}

void TestCapturePanes::trackFileListTakesEachFileOnce()
{
    // The binding writes straight into this vector, so it is declared before the list and outlives
    // it.
    std::vector<Preference::TrackFile> files;
    TrackFileList list(Toolcrate::Binding<std::vector<Preference::TrackFile>>::of(files), {}, nullptr);
    auto* remove = child<QToolButton>(list, u"remove"_s);
    auto* rows = list.findChild<QListWidget*>();
    QVERIFY(remove && rows);
    QVERIFY(!remove->isEnabled());
    // Of the five paths two are repeats. They are dropped and the first places kept, so a, b, a,
    // c, b becomes a, b, c.
    for (const QString& path : {u"/a"_s, u"/b"_s, u"/a"_s, u"/c"_s, u"/b"_s})
        list.addFile(file(path));
    QCOMPARE(files, (std::vector<Preference::TrackFile>{{file(u"/a"_s)}, {file(u"/b"_s)}, {file(u"/c"_s)}}));
    QCOMPARE(rows->count(), 3);

    // The selection is the file: after its removal it still names it, and a second press removes nothing.
    emit rows->itemClicked(rows->item(1));
    QCOMPARE(list.selected(), std::optional(Preference::TrackFile{file(u"/b"_s)}));
    remove->click();
    QCOMPARE(files, (std::vector<Preference::TrackFile>{{file(u"/a"_s)}, {file(u"/c"_s)}}));
    // Remove stays enabled because /b is still the selected file although no row shows it. The
    // second press finds nothing to take out, and the count stays at two.
    QVERIFY(remove->isEnabled());
    QVERIFY(rows->selectedItems().isEmpty());
    remove->click();
    QCOMPARE(files.size(), size_t(2));
}

void TestCapturePanes::dropsAddOnlyTheFirstFile()
{
    std::vector<Preference::TrackFile> files{{file(u"/listed"_s)}};
    TrackFileList list(Toolcrate::Binding<std::vector<Preference::TrackFile>>::of(files), {}, nullptr);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Plays a drag by sending the enter and drop events straight to the list, with no real drag
    // under way. Acceptance and highlight are read between the two, because the drop takes the
    // highlight away.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &enter);
        const bool accepted = enter.isAccepted();
        const bool highlighted = list.isDropTarget();
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &dropped);
        return accepted && highlighted;
    };
    // Any kind of file is taken from a drop; the dialog's restrictions are its own.
    QVERIFY(drop({file(u"/doc.txt"_s), file(u"/b.desktop"_s), file(u"/c"_s)}));
    QCOMPARE(files, (std::vector<Preference::TrackFile>{{file(u"/listed"_s)}, {file(u"/doc.txt"_s)}}));
    QVERIFY(!list.isDropTarget());
    // Dropping a file that is already listed leaves the count at two, as adding it by other means
    // would.
    drop({file(u"/listed"_s)});
    QCOMPARE(files.size(), size_t(2));

    // A drag that leaves takes the highlight with it.
    QMimeData data;
    data.setUrls({file(u"/x"_s)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &enter);
    QVERIFY(list.isDropTarget());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&list, &leave);
    QVERIFY(!list.isDropTarget());
}

/// The "+" button opens a file dialog on the settings window; what is chosen there is added in order, once.
void TestCapturePanes::plusButtonAddsTheChosenFiles()
{
    const QString root = m_folder->root();
    // The files are really written, since the dialog is in a mode that accepts existing files
    // only.
    for (const QString& name : {u"a.desktop"_s, u"b.desktop"_s, u"c.desktop"_s}) {
        QFile entry(root + u"/"_s + name);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=A\nExec=true\n");
    }
    // One of the three is listed beforehand, so the test can see that choosing it again neither
    // repeats nor moves it.
    m_store->update([&](Preference& p) { p.ignoreApps = {{file(root + u"/b.desktop"_s)}}; });
    SettingsManager manager({}, root + u"/frames.ini"_s, panes());
    // The manager is a local object, so it is withdrawn again at the end of the test, before it
    // goes out of scope.
    SettingsManager::install(&manager);
    manager.open(Route::settingsIgnore);
    QVERIFY(QTest::qWaitForWindowExposed(manager.window()));
    auto* list = manager.window()->findChild<TrackFileList*>(u"ignoreApps"_s);
    QVERIFY(list);
    list->findChild<QToolButton*>(u"add"_s)->click();
    QFileDialog* panel = nullptr;
    // The dialog may need a turn of the event loop to appear, so the search is repeated. The inner
    // brackets mark the assignment inside the check as intended.
    QTRY_VERIFY((panel = manager.window()->findChild<QFileDialog*>(u"trackFilePanel"_s)));
    QCOMPARE(panel->fileMode(), QFileDialog::ExistingFiles);
    QVERIFY(panel->nameFilters().first().contains(u"*.desktop"_s));
    panel->setDirectory(root);
    // Several names go into the dialog's name field, each in quotes and parted by spaces. They are
    // given as c, b, a on purpose: b is already listed, so c and a are added after it in that
    // order.
    panel->selectFile(u"\"c.desktop\" \"b.desktop\" \"a.desktop\""_s);
    // accept() is protected in QFileDialog but public in QDialog, so the cast makes it callable.
    // It is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
    QTRY_COMPARE(m_store->preference().ignoreApps.size(), size_t(3));
    const std::vector<Preference::TrackFile> expected{
        {file(root + u"/b.desktop"_s)}, {file(root + u"/c.desktop"_s)}, {file(root + u"/a.desktop"_s)}};
    QCOMPARE(m_store->preference().ignoreApps, expected);
    manager.window()->close();
    SettingsManager::install(nullptr);
}

void TestCapturePanes::panesShowNoRawKeys()
{
    // Holds functions and not finished panes, so each pane is built after the setting below has
    // changed and is deleted before the next one is made.
    const std::vector<std::function<QWidget*()>> panes{
        [this] { return new HotEdgeSettingsView(*m_store, *m_hotEdge); },
        [this] { return new QuickModeSettingsView(*m_store); },
        [this] { return new QueueSettingsView(*m_store, *m_shortcuts); },
        [this] { return new PlainTextSettingsView(*m_store, *m_plainText, *m_shortcuts); },
        [this] { return new ShortcutsSettingsView(*m_store, *m_shortcuts); },
        [this] { return new AllowSettingsView(*m_store, *m_ignore, nullptr); },
        [this] { return new IgnoreSettingsView(*m_store, *m_ignore, nullptr); },
    };
    // With plain text on, the clear formatting section is no longer hidden, so its texts are
    // searched too.
    m_store->update([](Preference& p) { p.setPlainText(true); });
    for (const auto& make : panes) {
        std::unique_ptr<QWidget> pane(make());
        pane->resize(600, 800);
        pane->show();
        QCOMPARE(Catalogue::rawKeys(pane.get()), QStringList());
    }
}

/// From the sidebar the keyboard alone opens the shortcuts pane and starts recording, the road the X11 test of
/// the running program takes.
void TestCapturePanes::keysReachAShortcutRecorder()
{
    SettingsManager manager({}, m_folder->root() + u"/frames.ini"_s, panes());
    manager.open(Route::settingsGeneral);
    QVERIFY(QTest::qWaitForWindowExposed(manager.window()));
    // Key events go to the focus widget, and there is one only while a window of the program is
    // active.
    QApplication::setActiveWindow(manager.window());
    auto* sidebar = manager.window()->findChild<QListWidget*>();
    QVERIFY(sidebar);
    sidebar->setFocus();
    // Typing letters into a list moves to the entry that begins with them, and the route must
    // follow the sidebar's new entry.
    QTest::keyClicks(sidebar, u"sh"_s);
    QTRY_COMPARE(manager.route(), std::optional(Route::settingsShortcuts));
    // Two Tabs from the sidebar reach the capture switch's recorder; Space starts recording there.
    for (int step = 0; step < 2; ++step)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The cast gives null if the focus has landed on another kind of control, so a changed tab
    // order fails here and not in the key presses below.
    auto* recorder = qobject_cast<ShortcutRecorder*>(QApplication::focusWidget());
    QVERIFY(recorder);
    QCOMPARE(recorder->objectName(), u"recorder.togglePasteboardObservation"_s);
    QTest::keyClick(recorder, Qt::Key_Space);
    QVERIFY(recorder->isRecording());
    QTest::keyClick(recorder, Qt::Key_Escape);
    QVERIFY(!recorder->isRecording());
}

void TestCapturePanes::savesScreenshots_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<bool>("dark");
    const std::vector<std::pair<Route, const char*>> routes{
        {Route::settingsShortcuts, "shortcuts"},  {Route::settingsHotEdge, "hot-edge"},
        {Route::settingsQuickMode, "quick-mode"}, {Route::settingsQueue, "queue"},
        {Route::settingsPlainText, "plain-text"}, {Route::settingsAllow, "allow"},
        {Route::settingsIgnore, "ignore"},        {Route::settingsTransforms, "transforms"}};
    // Each route gives two rows, sixteen in all. The row tag also names the picture: "queue-dark"
    // is saved as settings-queue-dark.png.
    for (const auto& [route, name] : routes) {
        QTest::addRow("%s-light", name) << route << false;
        QTest::addRow("%s-dark", name) << route << true;
    }
}

/// Each pane in the settings window, as the program opens it, saved beside the test for a person to look at.
void TestCapturePanes::savesScreenshots()
{
    QFETCH(Route, route);
    QFETCH(bool, dark);
    ScreenshotFixture::usePalette(dark);
    TransformService service(nullptr);
    TransformManager transforms(service);
    TransformManager::install(&transforms);
    // The default transforms give the transforms pane something to show.
    transforms.setTransforms(TransformManager::defaultTransforms());
    IconService icons;
    IconService::install(&icons);
    const QString entry = m_folder->root() + u"/editor.desktop"_s;
    QFile entryFile(entry);
    QVERIFY(entryFile.open(QIODevice::WriteOnly));
    entryFile.write("[Desktop Entry]\nType=Application\nName=Text Editor\nExec=xterm\nIcon=accessories-text-editor\n");
    // Closing writes out what is still buffered, so the entry is complete on disk before a pane
    // reads it.
    entryFile.close();
    // Fills the panes with something to see: the extra plain-text section, an ignored folder and
    // an allowed application.
    m_store->update([&entry](Preference& p) {
        p.setPlainText(true);
        p.ignoreFolders = {{QUrl::fromLocalFile(u"/home/someone/Private Notes"_s)}};
        p.allowApps = {{QUrl::fromLocalFile(entry)}};
    });
    // Another program on the desktop may already hold this combination, and then it can't be set.
    // That is accepted as long as the shortcut is left without one; what fails the test is a
    // refusal that leaves a combination behind.
    QVERIFY(m_shortcuts->setCombination(GlobalShortcuts::showMainWindow(), ctrlAltM) ||
            !m_shortcuts->hasCombination(GlobalShortcuts::showMainWindow()));

    PaneServices services = panes();
    services.transforms = &transforms;
    services.icons = &icons;
    // Declared after the services it is given, so it is destroyed before them.
    SettingsManager manager({}, m_folder->root() + u"/frames.ini"_s, services);
    manager.open(route);
    QVERIFY(QTest::qWaitForWindowExposed(manager.window()));
    QTest::qWait(50);
    // The raw keys are joined into the failure message, so the log names each text that lacks a
    // translation.
    const QStringList raw = Catalogue::rawKeys(manager.window());
    QVERIFY2(raw.isEmpty(), qPrintable(raw.join(u", "_s)));
    const QImage shot = manager.window()->grab().toImage();
    const QString name = u"settings-%1.png"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(shot.save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(name)));
    manager.window()->close();
    // Both objects live only in this function and the next data row makes new ones, so their
    // pointers are withdrawn here.
    IconService::install(nullptr);
    TransformManager::install(nullptr);
    ScreenshotFixture::usePalette(false);
}

QTEST_MAIN(TestCapturePanes)
#include "TestCapturePanes.moc"
