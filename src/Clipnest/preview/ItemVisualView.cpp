// SPDX-License-Identifier: GPL-3.0-or-later
#include "ItemVisualView.h"

#include "Clipnest/preview/FileListView.h"
#include "Clipnest/preview/FileView.h"
#include "Clipnest/preview/ImageView.h"
#include "Clipnest/preview/ItemVisualOtherView.h"
#include "Clipnest/preview/ItemVisualTextView.h"
#include "Clipnest/preview/LinkView.h"
#include "Clipnest/preview/PdfView.h"
#include "Clipnest/preview/RichTextView.h"

#include <QVBoxLayout>

namespace Clipnest
{

namespace
{

// Picks one preview widget by the type held in the clip's payload and lets it fill the view.
// Overloaded joins the lambdas into one callable, which std::visit calls with the payload's
// current alternative. The constructor has makeContent() build the widget and then puts it into a
// layout without margins.
template <typename... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};

// The lambda that names a type beats the generic one, which takes what is left and shows the
// clip's string. A new payload type without a lambda of its own would therefore still compile and
// appear as text.
QWidget* makeContent(const ClipboardItem& item, const PreviewServices& services, QWidget* parent)
{
    return std::visit(
        Overloaded{
            [&](const ItemContent::RichText&) -> QWidget* { return new RichTextView(item, services.database, parent); },
            [&](const ItemContent::Image& image) -> QWidget* { return new ImageView(image, services.images, parent); },
            [&](const ItemContent::Link& link) -> QWidget* { return new LinkView(link, parent); },
            [&](const ItemContent::File& file) -> QWidget* {
                // A PDF is no payload type of its own but a File with this fileType, so it is told
                // apart here.
                if (file.fileType == ItemContent::FileType::pdf)
                    return new PdfView(item, services.bookmarks, parent);
                return new FileView(file, services.bookmarks, parent);
            },
            [&](const ItemContent::MultipleFiles& files) -> QWidget* {
                return new FileListView(files, services.icons, parent);
            },
            [&](const ItemContent::Other& other) -> QWidget* { return new ItemVisualOtherView(other, parent); },
            [&](const auto&) -> QWidget* { return new ItemVisualTextView(item.string, parent); },
        },
        item.itemContent.payload());
}

} // namespace

ItemVisualView::ItemVisualView(const ClipboardItem& item, const PreviewServices& services, QWidget* parent)
    : QWidget(parent), m_content(makeContent(item, services, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);
}

} // namespace Clipnest
