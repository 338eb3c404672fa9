// SPDX-License-Identifier: GPL-3.0-or-later
#include "DebounceObject.h"

#include "Platform/base/DispatchQueue.h"

#include <QPointer>

namespace Toolcrate
{

DebounceObject::DebounceObject(std::chrono::duration<double> delay, QObject* parent)
    : QObject(parent), m_debouncer(delay, Platform::DispatchQueue::main())
{}

void DebounceObject::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
    // The scheduled run may outlive the object; then the value is dropped.
    m_debouncer.run([self = QPointer<DebounceObject>(this), text] {
        if (!self || self->m_debouncedText == text)
            return;
        self->m_debouncedText = text;
        emit self->debouncedTextChanged(text);
    });
}

} // namespace Toolcrate
