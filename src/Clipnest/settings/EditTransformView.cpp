// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditTransformView.h"

#include "Clipnest/paste/TransformService.h"
#include "Clipnest/settings/PaneBindings.h"
#include "Clipnest/settings/SettingsForm.h"
#include "Platform/script/Script.h"
#include "Toolcrate/interface/Color.h"
#include "Toolcrate/interface/Symbol.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

// Runs a dialog that edits a working copy of a transform and hands it to a callback once it may be
// saved. Each field writes into m_edit as it changes and refreshes the save button, which compares
// the copy with the untouched m_transform. Saving a built-in finishes at once; a scripted
// transform first goes to the TransformService, whose answer arrives in a callback and either
// shows an error or closes the dialog. While that check runs, m_checking refuses further saves.
// One label, m_failure, carries both the progress text and the errors.
QString failureText(Platform::ScriptError error)
{
    switch (error) {
    case Platform::ScriptError::thrown:
    case Platform::ScriptError::workerEnded:
        return qtTrId("transform.check.thrown");
    case Platform::ScriptError::timedOut:
        return qtTrId("transform.check.timedOut");
    case Platform::ScriptError::missingFunction:
        return qtTrId("transform.check.missingFunction");
    case Platform::ScriptError::noValue:
        return qtTrId("transform.check.noValue");
    }
    // Reached only by a value outside the cases above. Leaving out a default lets the compiler
    // warn when a new error has no text.
    return qtTrId("transform.check.thrown");
}

// The symbol name is read as Latin-1, and the button has no text, so the given name is all that a
// screen reader or tooltip can offer. The button has no parent until its layout is set on a
// widget.
QToolButton* barButton(const char* symbol, const QString& name)
{
    auto* button = new QToolButton;
    button->setIcon(Toolcrate::Symbol::icon(QString::fromLatin1(symbol)));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    button->setIconSize({18, 18});
    return button;
}

} // namespace

// m_edit is copied from m_transform, not from the parameter, which has been moved from by then.
// This needs m_transform to be declared before m_edit in the class.
EditTransformView::EditTransformView(Transform transform, std::function<void(Transform)> onSave,
                                     const TransformService* service, QWidget* parent)
    : QDialog(parent), m_transform(std::move(transform)), m_edit(m_transform), m_onSave(std::move(onSave)),
      m_service(service)
{
    setObjectName(u"editTransform"_s);
    setWindowTitle(qtTrId("transform.editorTitle"));
    setFixedSize(size);

    auto* cancel = barButton("xmark", qtTrId("transform.cancel"));
    cancel->setObjectName(u"cancel"_s);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    m_save = barButton("checkmark", qtTrId("transform.save"));
    m_save->setObjectName(u"save"_s);
    connect(m_save, &QToolButton::clicked, this, &EditTransformView::save);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 0);
    header->addWidget(cancel);
    header->addStretch();
    auto* title = new QLabel(qtTrId("transform.editorTitle"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(m_save);

    auto* form = new SettingsForm::Form;
    SettingsForm::Section* nameSection = form->addSection();
    m_name = new QLineEdit(m_edit.name);
    m_name->setObjectName(u"name"_s);
    m_name->setAccessibleName(qtTrId("name"));
    m_name->setPlaceholderText(qtTrId("name"));
    // Connected after the starting name is in the field, so filling it does not count as an edit.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_edit.name = text;
        updateSaveButton();
    });
    auto* nameLabel = new QLabel(qtTrId("name"));
    nameLabel->setBuddy(m_name);
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(nameLabel);
    nameLayout->addWidget(m_name, 1);
    nameSection->addRow(nameRow);

    SettingsForm::Section* switches = form->addSection();
    // The member pointer lets one helper serve all three flags. The inner handler captures it by
    // value, since it runs long after this helper is gone.
    const auto addSwitch = [&](const char* key, bool Transform::*field) {
        QCheckBox* toggle = PaneBindings::formSwitch(qtTrId(key), m_edit.*field);
        toggle->setObjectName(QString::fromLatin1(key));
        connect(toggle, &QCheckBox::toggled, this, [this, field](bool on) {
            m_edit.*field = on;
            updateSaveButton();
        });
        switches->addRow(qtTrId(key), toggle);
    };
    addSwitch("transform.activate", &Transform::activated);
    addSwitch("transform.applyNewClip", &Transform::applyNewClip);
    addSwitch("transform.applyWhenCopyPaste", &Transform::applyWhenCopyPaste);

    m_failure = new QLabel;
    m_failure->setObjectName(u"failure"_s);
    m_failure->setWordWrap(true);
    QPalette palette = m_failure->palette();
    palette.setColor(QPalette::WindowText, Toolcrate::Color::systemRed());
    m_failure->setPalette(palette);
    m_failure->hide();
    // A built-in has no script of its own to edit.
    if (!m_edit.builtIn) {
        SettingsForm::Section* scriptSection = form->addSection(qtTrId("transform.script"));
        m_script = new QPlainTextEdit(m_edit.script);
        m_script->setObjectName(u"script"_s);
        m_script->setAccessibleName(qtTrId("transform.script"));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(15);
        m_script->setFont(mono);
        m_script->setFixedHeight(300);
        m_script->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves on to the next control instead of typing a tab, so the keyboard can leave the
        // editor.
        m_script->setTabChangesFocus(true);
        // A message speaks of the script as it was when save was pressed, so any edit to the text
        // takes it away.
        connect(m_script, &QPlainTextEdit::textChanged, this, [this] {
            m_edit.script = m_script->toPlainText();
            m_failure->hide();
            updateSaveButton();
        });
        scriptSection->addRow(m_script);
        scriptSection->setFooter(m_failure);
    }

    auto* headerBar = new QWidget;
    // Setting the layout makes the buttons and title children of headerBar, which then owns them.
    headerBar->setLayout(header);
    auto* body = new QWidget;
    SettingsForm::groupedForm(form, body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerBar);
    layout->addWidget(body, 1);

    // Return saves from anywhere but the script, where it starts a new line.
    auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Ctrl+Return works in the script too, while plain Return saves from the name field. Neither
    // asks whether the button is enabled, so save() has to test that itself.
    connect(saveKey, &QShortcut::activated, this, &EditTransformView::save);
    connect(m_name, &QLineEdit::returnPressed, this, &EditTransformView::save);
    // Gives the button its first state: the copy still equals the original, so it starts disabled.
    updateSaveButton();
}

// Compares with the original instead of remembering that something was typed: adding a letter and
// deleting it again leaves nothing to save. A name made only of spaces counts as a name.
bool EditTransformView::canSave() const
{
    return !m_edit.name.isEmpty() && m_edit != m_transform;
}

QString EditTransformView::failure() const
{
    // isHidden() tells whether the label itself was hidden, so the text is also returned while the
    // dialog is not on screen. During a check this gives the progress text.
    return m_failure->isHidden() ? QString() : m_failure->text();
}

// Has to run after each change to m_edit or m_checking, because the button does not follow them by
// itself.
void EditTransformView::updateSaveButton()
{
    m_save->setEnabled(canSave() && !m_checking);
}

void EditTransformView::save()
{
    if (!canSave() || m_checking)
        return;
    // The callback receives the edit before the dialog closes. The lambda is copied into the
    // check's callback below, so it may run after save() has returned.
    const auto finish = [this] {
        if (m_onSave)
            m_onSave(m_edit);
        accept();
    };
    if (m_edit.builtIn) {
        finish();
        return;
    }
    // Without a service the script cannot be checked, so nothing is saved and the dialog stays
    // open with the edit kept.
    if (!m_service) {
        m_failure->setText(qtTrId("transform.check.unavailable"));
        m_failure->show();
        return;
    }
    // Set before check() is called, so that the answer, however soon it comes, finds the flag set
    // and clears it.
    m_checking = true;
    m_failure->setText(qtTrId("transform.checking"));
    m_failure->show();
    updateSaveButton();
    // Takes a snapshot of the whole edit, to be compared with m_edit when the answer arrives; the
    // fields stay editable meanwhile.
    m_service->check(m_edit.script, this, [this, finish, checked = m_edit](std::optional<Platform::ScriptError> error) {
        // Cleared before any of the exits below, since updateSaveButton() would otherwise leave
        // the button disabled after a failed check.
        m_checking = false;
        if (error) {
            m_failure->setText(failureText(*error));
            m_failure->show();
            updateSaveButton();
            return;
        }
        // What was checked is what is saved; an edit made meanwhile waits for another press.
        if (checked != m_edit) {
            // Takes away the progress text; the button is enabled again if the newer edit can be
            // saved.
            m_failure->hide();
            updateSaveButton();
            return;
        }
        m_failure->hide();
        finish();
    });
}

} // namespace Clipnest
