// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/list/KeyEvent.h"
#include "Toolcrate/foundation/Debouncer.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

namespace Clipnest
{

/// The side window's search field as the list sees it: the debouncer its reloads go through, the field itself
/// once the search bar hands it over, and the few keys typed in the field that act on the list (move to the
/// list, copy or paste the best match) without leaving it. Main thread; borrows the field.
class SearchState : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds searchDelay{500};

    explicit SearchState(QObject* parent = nullptr);
    ~SearchState() override;

    Toolcrate::Debouncer& searchDebouncer() { return m_searchDebouncer; }
    QLineEdit* textField() const { return m_textField; }
    void setTextField(QLineEdit* textField);

    /// Takes a key typed while the field is being edited, as the list's key mapping gives it. The arrows up
    /// and down, Return and Shift-Return leave the field and reach the list one main-loop turn later; the
    /// copy and paste keys reach it at once; every other key is the field's alone. The field still gets every
    /// key in the ordinary way, except those it hands on without the field acting on them too: true for the
    /// arrows, Return and Ctrl+number, which the caller then stops, so that they do not also reach the window's
    /// own key handling and act twice.
    bool handleKeyDown(const KeyEvent& event);
    /// With one character selected, leaves the caret after it instead: typing in the list starts a search
    /// with that character, and the next key must not replace it.
    void moveCursorToEnd();

signals:
    void textFieldChanged();
    /// A key the field hands on to the list.
    void keyForwarded(const Clipnest::KeyEvent& event);

private:
    Toolcrate::Debouncer m_searchDebouncer;
    QPointer<QLineEdit> m_textField;
};

} // namespace Clipnest
