// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/preview/PreviewTextView.h"

namespace Clipnest
{

/// The preview of a text, colour or emoji clip: its whole stored text, read-only, at body size. Main thread only.
class ItemVisualTextView : public PreviewTextView
{
    Q_OBJECT

public:
    explicit ItemVisualTextView(const QString& string, QWidget* parent = nullptr);
};

} // namespace Clipnest
