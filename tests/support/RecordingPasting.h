// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/paste/PasteStackManager.h"
#include "Clipnest/paste/StackPasting.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

/// Stands in for the pasteboard writer and the synthetic paste, which need a display and another program: it
/// keeps what would be on the clipboard and records each paste of it. Writes finish on a later turn of the
/// main loop, like the real writer's.
class RecordingPasting : public Clipnest::StackPasting
{
public:
    QString clipboard = QStringLiteral("before");
    QStringList pasted;
    int writes = 0;

    void writeItem(const Clipnest::PasteStack::Item& item, Done done) override
    {
        QString text;
        for (const auto& writer : item.pasteboardWriters(transform))
            if (const auto* string = std::get_if<QString>(&writer))
                text = *string;
        write(text, std::move(done));
    }
    void copyStack(const QList<Clipnest::PasteStack::Item>& items, Done done) override
    {
        QStringList texts;
        for (const auto& item : items)
            texts.append(item.text);
        write(transform(texts.join(u'\n')), std::move(done));
    }
    void copyText(const QString& text) override { write(text, {}); }
    /// Whether the next pastes reach their window.
    bool typesPastes = true;

    void paste(std::function<void(bool sent)> done = {}) override
    {
        if (typesPastes)
            pasted.append(clipboard);
        if (done)
            done(typesPastes);
    }

    static QString transform(const QString& text) { return text; }

private:
    void write(const QString& text, Done done)
    {
        ++writes;
        clipboard = text;
        if (done)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
    }
};

/// A window that is only ever shown or closed, for the manager's own rules.
class FakeStackWindow : public Clipnest::PasteStackWindowHandle
{
public:
    explicit FakeStackWindow(Clipnest::PasteStackManager& manager) : m_manager(manager) {}
    void present() override
    {
        ++presented;
        visible = true;
    }
    bool isVisible() const override { return visible; }
    void close() override
    {
        m_manager.windowWillClose();
        visible = false;
    }

    int presented = 0;
    bool visible = false;

private:
    Clipnest::PasteStackManager& m_manager;
};
