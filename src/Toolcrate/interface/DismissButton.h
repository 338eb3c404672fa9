// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

namespace Toolcrate
{

/// A borderless close button with the "xmark" symbol in the secondary colour: a click or Escape anywhere in its
/// window closes that window. One that is a window of its own closes nothing. Main thread only.
class DismissButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int iconSize = 16;

    explicit DismissButton(QWidget* parent = nullptr);

    /// Closes the window the button sits in.
    void dismiss();

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSymbol();
};

} // namespace Toolcrate
