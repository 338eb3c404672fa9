// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutsSettingsView.h"

#include "Clipnest/actions/GlobalShortcuts.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Clipnest/settings/ShortcutRecorder.h"
#include "Platform/events/GlobalShortcutService.h"
#include "Toolcrate/interface/Color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

using Platform::ShortcutName;

// Builds the shortcuts pane as three sections in one form: rows with a recorder for single
// shortcuts, the line for the global action, and a fixed list of keys. Recorders talk to the
// shortcut service, while switches and pickers read and write preferences through bindings on the
// store, so the two kinds of state do not pass through each other. The fixed list comes from a
// table of translation ids that become text only when the pane is built.
struct BuiltInRow
{
    // A translation id, not display text; the constructor passes it to qtTrId().
    const char* title;
    // One entry for each key cap, drawn left to right.
    std::vector<QString> keys;
    // Translation id of the row's tooltip, or null for a row without one.
    const char* help;
};

/// The keys of the clip windows, as they work here: Ctrl where another desktop would have Command.
std::vector<BuiltInRow> builtInRows()
{
    // QT_TRID_NOOP only marks the ids for extraction and returns them unchanged, so the lookup has
    // to happen where the rows are built. The order here is the order on screen.
    return {
        {QT_TRID_NOOP("settings.shortcuts.navigateBetweenClips"), {u"←"_s, u"→"_s, u"↓"_s, u"↑"_s}, nullptr},
        {QT_TRID_NOOP("settings.shortcuts.selectClip"), {u"Ctrl"_s}, QT_TRID_NOOP("Command")},
        {QT_TRID_NOOP("settings.shortcuts.selectRangeClips"), {u"Shift"_s}, QT_TRID_NOOP("Shift")},
        {QT_TRID_NOOP("settings.shortcuts.deleteClips"), {u"⌫"_s}, QT_TRID_NOOP("delete")},
        {QT_TRID_NOOP("copy"), {u"Ctrl"_s, u"C"_s}, QT_TRID_NOOP("Command C")},
        {QT_TRID_NOOP("copyPlainText"), {u"Ctrl"_s, u"Shift"_s, u"C"_s}, QT_TRID_NOOP("Command Shift C")},
        {QT_TRID_NOOP("copyOrPaste"), {u"Ctrl"_s, u"1-9"_s}, QT_TRID_NOOP("Command number")},
        {QT_TRID_NOOP("copyOrPastePlainText"), {u"Ctrl"_s, u"Shift"_s, u"1-9"_s}, QT_TRID_NOOP("Command Shift number")},
        {QT_TRID_NOOP("settings.shortcuts.selectPreviousCollection"),
         {u"Ctrl"_s, u"["_s},
         QT_TRID_NOOP("Command Left bracket")},
        {QT_TRID_NOOP("settings.shortcuts.selectNextCollection"),
         {u"Ctrl"_s, u"]"_s},
         QT_TRID_NOOP("Command Right bracket")},
        {QT_TRID_NOOP("paste"), {u"↵"_s}, QT_TRID_NOOP("Enter")},
        {QT_TRID_NOOP("pastePlainText"), {u"Shift"_s, u"↵"_s}, QT_TRID_NOOP("Shift Enter")},
        {QT_TRID_NOOP("settings.shortcuts.dismiss"), {u"Esc"_s}, QT_TRID_NOOP("Escape")},
        {QT_TRID_NOOP("search"), {u"Ctrl"_s, u"F"_s}, QT_TRID_NOOP("Command F")},
        {QT_TRID_NOOP("open"), {u"Ctrl"_s, u","_s}, QT_TRID_NOOP("Command comma")},
    };
}

// Returns a label without a parent; the layout it is added to gives it one.
QLabel* keyCap(const QString& key)
{
    auto* cap = new QLabel(key);
    cap->setAlignment(Qt::AlignCenter);
    cap->setMinimumHeight(30);
    QColor border = Toolcrate::Color::separator();
    // Scales the separator's own opacity, so a separator at 0.4 gives a border at 0.2 and an
    // opaque one gives 0.5.
    border.setAlphaF(border.alphaF() * 0.5);
    // HexArgb keeps the alpha channel in the colour names; the default format of name() would drop
    // it and draw the border at full strength.
    cap->setStyleSheet(u"QLabel { color: %1; padding: 0 8px; border: 1px solid %2; border-radius: 6px; }"_s.arg(
        Toolcrate::Color::accent().name(QColor::HexArgb), border.name(QColor::HexArgb)));
    return cap;
}

} // namespace

// The recorder starts without a parent and is adopted by this row once the nested layout joins the
// row's layout. The key is still needed after the recorder is made, as the object names are built
// from its text.
ShortcutsSettingsView::Row::Row(Store& store, Platform::GlobalShortcutService& shortcuts, ShortcutName key,
                                const QString& title, const QString& subtitle,
                                std::optional<Toolcrate::Binding<bool>> binding, QWidget* parent)
    : QWidget(parent), m_recorder(new ShortcutRecorder(shortcuts, key))
{
    // Row, recorder and switch share the key's text as a suffix, so each can be looked up by
    // shortcut name; changing a prefix breaks such lookups.
    setObjectName(u"shortcutRow."_s + key.text());
    m_recorder->setObjectName(u"recorder."_s + key.text());
    m_recorder->setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the spare width to the text and keeps the controls at the trailing
    // edge.
    layout->addWidget(SettingsForm::titleWithCaption(title, subtitle), 1);
    auto* trailing = new QVBoxLayout;
    trailing->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The switch sits above the recorder in the same column; without a binding the recorder stands
    // alone.
    if (binding) {
        QCheckBox* toggle = PaneBindings::boundSwitch(store, title, *binding, this);
        toggle->setObjectName(u"switch."_s + key.text());
        trailing->addWidget(toggle, 0, Qt::AlignRight);
    }
    trailing->addWidget(m_recorder, 0, Qt::AlignRight);
    layout->addLayout(trailing);
}

ShortcutsSettingsView::ShortcutsSettingsView(Store& store, Platform::GlobalShortcutService& shortcuts, QWidget* parent)
    : QWidget(parent)
{
    namespace Shortcuts = GlobalShortcuts;
    auto* form = new SettingsForm::Form;

    SettingsForm::Section* custom = form->addSection(qtTrId("settings.customizeShortcuts"));
    // Takes translation ids and resolves them here, since Row expects finished text. A null hint
    // becomes an empty subtitle. The captures are references to constructor locals, so the lambda
    // must not outlive the constructor.
    const auto addRow = [&](ShortcutName name, const char* title, const char* hint,
                            std::optional<Toolcrate::Binding<bool>> binding = std::nullopt) {
        custom->addRow(new Row(store, shortcuts, std::move(name), qtTrId(title), hint ? qtTrId(hint) : QString(),
                               std::move(binding)));
    };
    // This row and the one for pinning the side window pass a binding, so the setting can be
    // switched here as well as by the shortcut.
    addRow(Shortcuts::togglePasteboardObservation(), "activate", "settings.shortcuts.activate.hint",
           PaneBindings::preference(store, &Preference::enablesTracking));
    addRow(Shortcuts::readClipboard(), "shortcuts.readClipboard", "shortcuts.readClipboard.hint");
    addRow(Shortcuts::toggleSideWindow(), "toggleSideWindow", "settings.shortcuts.toggleSideWindow.hint");
    addRow(Shortcuts::pinSideWindow(), "settings.shortcuts.pinSideWindow", "settings.shortcuts.pinSideWindow.hint",
           PaneBindings::preference(store, &Preference::pinSideWindow));
    addRow(Shortcuts::toggleSideWindowPosition(), "settings.shortcuts.changePosition",
           "settings.shortcuts.changePosition.hint");
    addRow(Shortcuts::showMainWindow(), "showMainWindow", nullptr);
    addRow(Shortcuts::captureText(), "captureText", "captureText.hint");

    // What the global action does, and its recorder.
    SettingsForm::Section* global = form->addSection(qtTrId("global"));
    auto* globalRow = new QWidget;
    auto* globalLayout = new QHBoxLayout(globalRow);
    globalLayout->setContentsMargins(0, 0, 0, 0);
    // The title and the hint are children of the row, beside the pickers they are the buddies of: a screen
    // reader finds a buddy only among a control's siblings.
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(qtTrId("trigger"), globalRow);
    title->setWordWrap(true);
    QLabel* hint = PaneBindings::footnote(qtTrId("settings.shortcuts.globalAction.hint"));
    // Sets the parent by hand, so that the label is a child of the row like the title.
    hint->setParent(globalRow);
    titles->addWidget(title);
    titles->addWidget(hint);
    globalLayout->addLayout(titles, 1);
    // Created under the pane, but adding the picker to the row's layout below moves it under the
    // row, which makes it a sibling of its label. The binding uses a getter and a setter because
    // the value is reached through methods, not through a data member.
    QComboBox* to = PaneBindings::boundPicker(
        store, qtTrId("trigger"), PaneBindings::titledCases<Preference::CopyPasteAction>(),
        PaneBindings::preference<Preference::CopyPasteAction>(
            store, [](const Preference& p) { return p.globalActionTo(); },
            [](Preference& p, Preference::CopyPasteAction value) { p.setGlobalActionTo(value); }),
        this);
    to->setObjectName(u"globalActionTo"_s);
    QComboBox* context = PaneBindings::boundPicker(
        store, qtTrId("global"), PaneBindings::titledCases<Preference::GlobalActionContext>(),
        PaneBindings::preference<Preference::GlobalActionContext>(
            store, [](const Preference& p) { return p.globalActionContext(); },
            [](Preference& p, Preference::GlobalActionContext value) { p.setGlobalActionContext(value); }),
        this);
    context->setObjectName(u"globalActionContext"_s);
    // Each picker gets its own label: the title names the first and the hint names the second.
    title->setBuddy(to);
    hint->setBuddy(context);
    globalLayout->addWidget(to);
    globalLayout->addWidget(context);
    // Made directly instead of through Row, because this line holds two pickers between its text
    // and its recorder. Its object name follows the same pattern as in Row.
    auto* recorder = new ShortcutRecorder(shortcuts, Shortcuts::globalAction());
    recorder->setObjectName(u"recorder."_s + Shortcuts::globalAction().text());
    recorder->setAccessibleName(qtTrId("trigger"));
    globalLayout->addWidget(recorder);
    global->addRow(globalRow);

    // The fixed keys: nothing here reacts to a click.
    SettingsForm::Section* support = form->addSection(qtTrId("settings.shortcuts.builtIn"));
    for (const BuiltInRow& entry : builtInRows()) {
        // Has no parent until it is handed to the section at the end of the loop body.
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->addWidget(new QLabel(qtTrId(entry.title)), 1);
        for (const QString& key : entry.keys)
            rowLayout->addWidget(keyCap(key));
        if (entry.help)
            row->setToolTip(qtTrId(entry.help));
        support->addRow(row);
    }
    // The sections are all filled by now; this places the finished form in the pane.
    SettingsForm::groupedForm(form, this);
}

} // namespace Clipnest
