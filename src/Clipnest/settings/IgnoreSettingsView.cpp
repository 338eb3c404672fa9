// SPDX-License-Identifier: GPL-3.0-or-later
#include "IgnoreSettingsView.h"

#include "Clipnest/capture/IgnoreSettings.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/TrackFileList.h"

#include <QFileDialog>
#include <QPlainTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

/// A 60-pixel editor that writes its whole text on every edit and takes the source's text only when it
/// differs, so the cursor never jumps under the user's hands.
QPlainTextEdit* textEditor(const QString& name, Toolcrate::Binding<QString> binding,
                           const std::function<void(std::function<void()>)>& follow)
{
    // `follow` receives the refresh callback and decides which change signal runs it, so the same
    // editor serves both the store and the ignore settings.
    auto* editor = new QPlainTextEdit;
    editor->setAccessibleName(name);
    editor->setFixedHeight(60);
    // One word a line: Tab moves on to the next control rather than typing into the setting.
    editor->setTabChangesFocus(true);
    // Filled before textChanged is connected, so creating the editor writes nothing back.
    editor->setPlainText(binding.get());
    // The editor is the context object, so the connection ends with it; the binding is held by
    // value.
    QObject::connect(editor, &QPlainTextEdit::textChanged, editor,
                     [editor, binding] { binding.set(editor->toPlainText()); });
    follow([editor, binding] {
        const QString text = binding.get();
        // Typing changes the source, which can call this refresh in turn. The texts are equal by
        // then, so it stops here; setPlainText would also throw away the undo history.
        if (editor->toPlainText() != text) {
            // Without the blocker, loading the source's text would emit textChanged and write the
            // same text back to the source.
            const QSignalBlocker blocker(editor);
            editor->setPlainText(text);
        }
    });
    return editor;
}

} // namespace

// Sets the panel up without opening it. It is static so that it can be handed to TrackFileList as
// a plain function.
void IgnoreSettingsView::configureFolderPanel(QFileDialog& panel)
{
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly, true);
    panel.setWindowTitle(qtTrId("trackFileList.chooseFolder"));
}

// The controls draw on two sources: the store's preference for the markers, applications, folders
// and words, and `settings` for the Universal Clipboard switch and the clipboard types. Each
// source has its own change signal, so each is followed separately. `settings` is captured by
// reference and must outlive the pane.
IgnoreSettingsView::IgnoreSettingsView(Store& store, IgnoreSettings& settings, IconService* icons, QWidget* parent)
    : QWidget(parent)
{
    auto* form = new SettingsForm::Form;

    SettingsForm::Section* markers = form->addSection();
    // The key serves as translation id and as object name, and the member pointer picks the flag
    // to bind. Changing a key therefore also changes the name the switch is found by.
    const auto addSwitch = [&](const char* key, bool Preference::*field) {
        QCheckBox* toggle = PaneBindings::boundSwitch(store, qtTrId(key), PaneBindings::preference(store, field), this);
        toggle->setObjectName(QString::fromLatin1(key));
        markers->addRow(qtTrId(key), toggle);
    };
    addSwitch("settings.ignore.confidential", &Preference::ignoreConfidential);
    addSwitch("settings.ignore.transient", &Preference::ignoreTransient);
    addSwitch("settings.ignore.generatedData", &Preference::ignoreGeneratedContent);
    // This flag lives in `settings`, not in the store, so it cannot use boundSwitch: it starts
    // from the current value, and its two directions are connected by hand, here and near the end
    // of the constructor.
    QCheckBox* remote =
        PaneBindings::formSwitch(qtTrId("Ignore Universal Clipboard"), settings.ignoreUniversalClipboard());
    remote->setObjectName(u"ignoreUniversalClipboard"_s);
    connect(remote, &QCheckBox::toggled, this, [&settings](bool on) { settings.setIgnoreUniversalClipboard(on); });
    markers->addRow(qtTrId("Ignore Universal Clipboard"), remote);

    SettingsForm::Section* apps = form->addSection(qtTrId("settings.ignore.fromApplications"));
    // Both lists are the same widget; they differ in the bound field and in the function that sets
    // up the file panel.
    auto* appList = new TrackFileList(PaneBindings::preference(store, &Preference::ignoreApps),
                                      TrackFileList::configureAppPanel, icons);
    appList->setObjectName(u"ignoreApps"_s);
    appList->setListName(qtTrId("settings.ignore.fromApplications"));
    apps->addRow(appList);
    SettingsForm::Section* folders = form->addSection(qtTrId("settings.ignore.fromFolders"));
    auto* folderList =
        new TrackFileList(PaneBindings::preference(store, &Preference::ignoreFolders), configureFolderPanel, icons);
    folderList->setObjectName(u"ignoreFolders"_s);
    folderList->setListName(qtTrId("settings.ignore.fromFolders"));
    folders->addRow(folderList);

    // Adapts followStore, whose callback takes a preference, to the callback without arguments
    // that textEditor hands over.
    const auto follow = [this, &store](const std::function<void()>& refresh) {
        PaneBindings::followStore(store, this, [refresh](const Preference&) { refresh(); });
    };
    SettingsForm::Section* words = form->addSection(qtTrId("settings.ignore.containWords"));
    words->setFooter(PaneBindings::footnote(qtTrId("settings.ignore.containWords.separate")));
    QPlainTextEdit* wordEditor = textEditor(qtTrId("settings.ignore.containWords"),
                                            PaneBindings::preference(store, &Preference::ignoreString), follow);
    wordEditor->setObjectName(u"ignoreString"_s);
    words->addRow(wordEditor);

    // The types are edited as one text joined by commas; splitting keeps blanks and empty pieces, so what the
    // user typed reads back unchanged.
    SettingsForm::Section* types = form->addSection(qtTrId("Ignore pasteboard types"));
    types->setFooter(PaneBindings::footnote(qtTrId("settings.ignore.containWords.separate")));
    // For example "a,,b " is stored as "a", "" and "b ", and joins back to the same text. Trimming
    // or dropping empty pieces here would make the refresh rewrite the text while the user types a
    // comma. Clearing the editor stores a list with one empty piece, which also joins to empty
    // text.
    const Toolcrate::Binding<QString> typesText(
        [&settings] { return settings.ignorePasteboardTypes().join(u','); },
        [&settings](QString text) { settings.setIgnorePasteboardTypes(text.split(u',')); });
    QPlainTextEdit* typeEditor =
        textEditor(qtTrId("Ignore pasteboard types"), typesText, [&settings, this](std::function<void()> refresh) {
            // Brings the editor up to date once before it waits for the signal. The text was read
            // from the same binding a moment ago, so normally nothing changes.
            refresh();
            connect(&settings, &IgnoreSettings::changed, this, [refresh] { refresh(); });
        });
    typeEditor->setObjectName(u"ignorePasteboardTypes"_s);
    types->addRow(typeEditor);

    // The lists are told to reload after a preference change made elsewhere. This runs whichever
    // preference changed, so reload() should stay cheap.
    PaneBindings::followStore(store, this, [appList, folderList](const Preference&) {
        appList->reload();
        folderList->reload();
    });
    // The way back for the hand-connected switch. The blocker keeps setChecked from emitting
    // toggled, which would write the value to `settings` again. With the switch as context, the
    // connection ends when it is destroyed.
    connect(&settings, &IgnoreSettings::changed, remote, [&settings, remote] {
        const QSignalBlocker blocker(remote);
        remote->setChecked(settings.ignoreUniversalClipboard());
    });
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest
