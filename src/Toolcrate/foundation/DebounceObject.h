// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/foundation/Debouncer.h"

#include <QObject>
#include <QString>

namespace Toolcrate
{

/// Holds a `text` that a view writes and a `debouncedText` that follows it once the text has rested for the
/// delay. Lives on the main thread; `debouncedText` changes on the main queue.
class DebounceObject : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString debouncedText READ debouncedText NOTIFY debouncedTextChanged)

public:
    explicit DebounceObject(std::chrono::duration<double> delay, QObject* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QString debouncedText() const { return m_debouncedText; }

signals:
    void textChanged(const QString& text);
    void debouncedTextChanged(const QString& debouncedText);

private:
    QString m_text;
    QString m_debouncedText;
    Debouncer m_debouncer;
};

} // namespace Toolcrate
