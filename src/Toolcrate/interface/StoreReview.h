// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

/// The rating prompt that the review manager asks for: a small window that asks the user for a review and
/// opens the store's write-a-review page only when they say yes. Main thread.
namespace Toolcrate::StoreReview
{

/// Shows the prompt, or raises the one already shown; gives it back.
QWidget* requestReview();
/// The prompt on screen, or null.
QWidget* shownPrompt();

} // namespace Toolcrate::StoreReview
