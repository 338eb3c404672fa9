// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipnest/preview/PreviewEngines.h"

#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>

namespace
{

/// Lets its document go first: a document closing tells the view, which must still be whole then.
class PdfPreview : public QPdfView
{
public:
    using QPdfView::QPdfView;
    ~PdfPreview() override
    {
        QPdfDocument* shown = document();
        setDocument(nullptr);
        delete shown;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget* clipnest_pdf_create_view(const QString& path, QWidget* parent, int* pageCount,
                                                           QString* error)
{
    // A pipe or device named .pdf would block the reader.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("not a regular file");
        return nullptr;
    }
    auto* view = new PdfPreview(parent);
    auto* document = new QPdfDocument(view);
    if (const QPdfDocument::Error failure = document->load(path); failure != QPdfDocument::Error::None) {
        *error = QStringLiteral("the document does not open (%1)").arg(int(failure));
        delete view;
        return nullptr;
    }
    view->setDocument(document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setFocusPolicy(Qt::NoFocus);
    *pageCount = document->pageCount();
    return view;
}
