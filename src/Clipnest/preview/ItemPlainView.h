// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/preview/PreviewTextView.h"

namespace Clipnest
{

struct ClipboardItem;

/// A clip's stored plain text, whatever its kind, without formatting, read-only and scrolling, 500 × 600.
/// Main thread only.
class ItemPlainView : public PreviewTextView
{
    Q_OBJECT

public:
    static constexpr QSize contentSize{500, 600};

    explicit ItemPlainView(const ClipboardItem& item, QWidget* parent = nullptr);

    QSize sizeHint() const override { return contentSize; }
};

} // namespace Clipnest
