// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"
#include "Clipnest/preview/PictureView.h"

namespace Clipnest
{

class ImageService;

/// The preview of an image clip: its picture decoded no larger than the image popover (800 × 600 at the
/// screen's scale), fitted in the view with 8 pixels around it. Decoded off the main thread each time it is
/// shown and dropped when it is hidden; a missing or broken picture shows nothing.
class ImageView : public PictureView
{
    Q_OBJECT

public:
    static constexpr QSize requestedSize{800, 600};
    static constexpr int padding = 8;

    ImageView(const ItemContent::Image& image, ImageService* images, QWidget* parent = nullptr);

Q_SIGNALS:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ItemContent::Image m_content;
    ImageService* m_images;
    quint64 m_generation = 0;
};

} // namespace Clipnest
