// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutRecorder.h"

#include "Platform/events/GlobalShortcutService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

using Platform::GlobalShortcutService;
using Platform::ShortcutError;
using Platform::ShortcutName;

namespace
{

// Turns key presses into a combination for one shortcut name and shows what the service holds for
// it. A click or a bare Space or Return enters startRecording(), which grabs the keyboard;
// keyPressEvent() then filters each press and ends in stopRecording(), clear() or record(). The
// m_recording flag and the keyboard grab are switched together, so recording must be left through
// stopRecording(). The combination is not cached here: showCombination() asks the service each
// time.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

// Covers the listed errors without a default branch; a value outside them falls through to an
// empty text.
QString reasonText(ShortcutError error)
{
    switch (error) {
    case ShortcutError::takenByAnotherProgram:
        //% "Another program uses this shortcut."
        return qtTrId("shortcutRecorder.takenByAnotherProgram");
    case ShortcutError::usedByAnotherShortcut:
        //% "Another Clipnest shortcut uses this combination."
        return qtTrId("shortcutRecorder.usedByAnotherShortcut");
    case ShortcutError::unsupportedKey:
        //% "This key cannot be used for a shortcut."
        return qtTrId("shortcutRecorder.unsupportedKey");
    case ShortcutError::unavailable:
        //% "Global shortcuts need an X11 session."
        return qtTrId("shortcutRecorder.unavailable");
    }
    return {};
}

} // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcutService& shortcuts, ShortcutName name, QWidget* parent)
    : QWidget(parent), m_shortcuts(shortcuts), m_name(std::move(name)), m_field(new QPushButton(this)),
      m_clearButton(new QToolButton(this)), m_refusal(new QLabel(this))
{
    setFocusPolicy(Qt::StrongFocus);
    // The two buttons take no focus, so clicking one leaves it on the recorder, where a focus loss
    // would end the recording.
    m_field->setFocusPolicy(Qt::NoFocus);
    m_field->setMinimumWidth(140);
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setAutoRaise(true);
    m_clearButton->setIcon(QIcon::fromTheme(u"edit-clear"_s));
    m_clearButton->setText(u"×"_s);
    //% "Clear"
    m_clearButton->setToolTip(qtTrId("shortcutRecorder.clear"));
    m_refusal->setWordWrap(true);
    m_refusal->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_field);
    row->addWidget(m_clearButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_refusal);

    connect(m_field, &QPushButton::clicked, this, [this] { m_recording ? stopRecording() : startRecording(); });
    connect(m_clearButton, &QToolButton::clicked, this, &ShortcutRecorder::clear);
    showCombination();
}

// The label's visibility is the state: starting a recording, clearing and a successful record all
// hide it, while its old text stays behind.
QString ShortcutRecorder::refusal() const
{
    return m_refusal->isVisible() ? m_refusal->text() : QString();
}

void ShortcutRecorder::startRecording()
{
    // Set before showCombination(), which picks the prompt text by this flag.
    m_recording = true;
    m_refusal->hide();
    setFocus(Qt::MouseFocusReason);
    grabKeyboard();
    showCombination();
}

void ShortcutRecorder::stopRecording()
{
    // Lets clear(), record() and focusOutEvent() call this without checking; the keyboard is
    // released only when it was grabbed here.
    if (!m_recording)
        return;
    m_recording = false;
    releaseKeyboard();
    showCombination();
}

void ShortcutRecorder::clear()
{
    stopRecording();
    m_refusal->hide();
    m_shortcuts.clearCombination(m_name);
    showCombination();
    emit combinationChanged();
}

// Recording ends before the service is asked, so the keyboard is free whatever the answer. On
// refusal the early return leaves the field as stopRecording() drew it, with the combination still
// held, and combinationChanged() is not emitted.
void ShortcutRecorder::record(QKeyCombination combination)
{
    stopRecording();
    if (const auto recorded = m_shortcuts.setCombination(m_name, combination); !recorded) {
        m_refusal->setText(reasonText(recorded.error()));
        m_refusal->show();
        return;
    }
    m_refusal->hide();
    showCombination();
    emit combinationChanged();
}

void ShortcutRecorder::showCombination()
{
    const auto combination = m_shortcuts.combination(m_name);
    if (m_recording)
        //% "Type the shortcut…"
        m_field->setText(qtTrId("shortcutRecorder.typeShortcut"));
    else if (combination)
        m_field->setText(QKeySequence(*combination).toString(QKeySequence::NativeText));
    else
        //% "Record Shortcut"
        m_field->setText(qtTrId("shortcutRecorder.record"));
    // While recording there is nothing to clear by mouse, and without a combination the button
    // would do nothing.
    m_clearButton->setVisible(combination.has_value() && !m_recording);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event)
{
    if (!m_recording) {
        // The keyboard's way to the click that starts recording.
        if (event->modifiers() == Qt::NoModifier &&
            (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            startRecording();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    // Drops flags such as the keypad's, so they neither hide a bare key nor end up in the recorded
    // combination.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A modifier pressed first arrives as a key of its own; recording waits for the key that
    // completes it.
    if (isModifierKey(key) || key == Qt::Key_unknown)
        return;
    // Only the bare key cancels: Ctrl+Escape goes on to be recorded.
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
        stopRecording();
        return;
    }
    if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        clear();
        return;
    }
    // A global shortcut without Ctrl, Alt or Super would swallow that key in every program.
    const bool isFunctionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35;
    // Shift alone does not qualify: Shift+A is dropped and recording goes on, while F5, Shift+F5
    // and Ctrl+Shift+A are passed to record().
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !isFunctionKey)
        return;
    record(QKeyCombination(modifiers, Qt::Key(key)));
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event)
{
    // Without this the grab would outlast the focus and keep keys from other widgets.
    stopRecording();
    QWidget::focusOutEvent(event);
}

} // namespace Clipnest
