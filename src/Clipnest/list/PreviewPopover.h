// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

namespace Clipnest
{

/// The window beside a clip's cell that shows one view of the clip: a frameless tool window that never takes
/// the keyboard, so the list keeps answering its keys (Space and Escape close it, the arrows move on). One per
/// list, reused for every preview; a click elsewhere in the program closes it. Main thread only.
class PreviewPopover : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewPopover(QWidget* parent = nullptr);
    ~PreviewPopover() override;

    /// Shows `content` (which the popover takes) at `size` beside `anchor` (screen coordinates), on its right
    /// when there is room, replacing what it showed.
    void present(QWidget* content, QSize size, const QRect& anchor);
    /// Whether the next view shown takes the keyboard (a sheet with a field) or leaves it with the list.
    void setTakesKeyboard(bool takes);
    /// Hides it and lets its view go; emits `closed` when it was shown.
    void dismiss();
    QWidget* content() const { return m_content; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_content;
};

} // namespace Clipnest
