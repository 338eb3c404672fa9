// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutMetrics.h"

#include "Clipnest/model/ClipboardItem.h"

namespace Clipnest::LayoutMetrics
{

QSize previewSize(const ClipboardItem& item)
{
    const ItemContent& content = item.itemContent;
    if (content.as<ItemContent::Image>())
        return imagePreviewSize;
    if (content.as<ItemContent::Link>())
        return linkPreviewSize;
    // The pointer is null for other content, so the file type is read only for files: a PDF gets
    // 700 × 800, any other file 500 × 600.
    if (const auto* file = content.as<ItemContent::File>())
        return file->fileType == ItemContent::FileType::pdf ? pdfPreviewSize : filePreviewSize;
    return plainPreviewSize;
}

} // namespace Clipnest::LayoutMetrics
