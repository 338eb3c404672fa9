// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

class QMimeData;
class QPushButton;
class QToolButton;

namespace Toolcrate
{
class DropOutline;
}

namespace Clipnest
{

class PasteStack;
class PasteStackManager;
class PasteStackView;

/// One numbered chip of the stack bar: the stack's circled number, in the accent colour while it is the
/// selected stack and in the secondary colour otherwise.
class PasteStackChip : public QAbstractButton
{
    Q_OBJECT

public:
    PasteStackChip(PasteStack& stack, QWidget* parent = nullptr);

    PasteStack& stack() const { return m_stack; }
    bool isCurrent() const { return m_isCurrent; }
    void setCurrent(bool current);
    /// The colour the number is drawn in now.
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PasteStack& m_stack;
    bool m_isCurrent = false;
};

/// The whole content of the paste-stack window: the selected stack's list above a bar with "Remove all",
/// "Flip", the ten stack chips and "paste". Text or an image dropped on it becomes a new entry of the
/// selected stack. Each time it comes on screen it selects stack 1. Main thread only.
class PasteStacksView : public QWidget
{
    Q_OBJECT

public:
    explicit PasteStacksView(PasteStackManager& manager, QWidget* parent = nullptr);

    PasteStackView* list() const { return m_list; }
    const QList<PasteStackChip*>& chips() const { return m_chips; }
    QToolButton* removeAllButton() const { return m_removeAll; }
    QToolButton* flipButton() const { return m_flip; }
    QPushButton* pasteButton() const { return m_paste; }
    bool isDrop() const { return m_isDrop; }
    Toolcrate::DropOutline* dropOutline() const { return m_outline; }

    /// What a drop adds: the first image it offers, else its first text, else nothing.
    void performDrop(const QMimeData& mimeData);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectedStackChanged();
    void setDrop(bool isDrop);
    static bool accepts(const QMimeData* mimeData);

    PasteStackManager& m_manager;
    PasteStackView* m_list;
    QList<PasteStackChip*> m_chips;
    QToolButton* m_removeAll;
    QToolButton* m_flip;
    QPushButton* m_paste;
    Toolcrate::DropOutline* m_outline;
    bool m_isDrop = false;
};

} // namespace Clipnest
