// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/preview/PreviewServices.h"

#include <QWidget>

namespace Clipnest
{

/// The full-size preview of one clip: exactly one view for its kind, stretched over the whole widget. Text,
/// colour and emoji clips show their whole text; rich text its formatting; images, files, PDFs, several files,
/// links and raw data their own views. No close control: the host closes it. Built anew for every showing;
/// main thread only.
class ItemVisualView : public QWidget
{
    Q_OBJECT

public:
    ItemVisualView(const ClipboardItem& item, const PreviewServices& services, QWidget* parent = nullptr);

    /// The kind's view.
    QWidget* contentView() const { return m_content; }

private:
    QWidget* m_content;
};

} // namespace Clipnest
