// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchState.h"

#include "Clipnest/model/ListQuery.h"
#include "Platform/base/DispatchQueue.h"

namespace Clipnest
{

SearchState::SearchState(QObject* parent)
    : QObject(parent), m_searchDebouncer(searchDelay, Platform::DispatchQueue::main())
{}

SearchState::~SearchState() = default;

void SearchState::setTextField(QLineEdit* textField)
{
    if (m_textField == textField)
        return;
    m_textField = textField;
    emit textFieldChanged();
}

bool SearchState::handleKeyDown(const KeyEvent& event)
{
    using Kind = KeyEvent::Kind;
    switch (event.kind) {
    case Kind::upArrow:
    case Kind::downArrow:
    case Kind::enter:
    case Kind::shiftEnter:
        // After the field has let the focus go, so the list that acts on it has it.
        Platform::DispatchQueue::main().async([self = QPointer(this), event] {
            if (!self)
                return;
            if (self->m_textField)
                self->m_textField->clearFocus();
            emit self->keyForwarded(event);
        });
        return true;
    case Kind::cmdNumber:
    case Kind::cmdShiftNumber:
        emit keyForwarded(event);
        return true;
    case Kind::cmdC:
    case Kind::cmdShiftC:
        // The field copies its own selected text first; the list's copy of the first result then wins.
        emit keyForwarded(event);
        return false;
    default:
        return false;
    }
}

void SearchState::moveCursorToEnd()
{
    if (!m_textField)
        return;
    const QString text = m_textField->text();
    if (ListQuery::characterCount(text) == 1 && m_textField->hasSelectedText())
        m_textField->setCursorPosition(static_cast<int>(text.size()));
}

} // namespace Clipnest
