// SPDX-License-Identifier: GPL-3.0-or-later
#include "HtmlText.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace Clipnest::HtmlText
{

namespace
{

class ResourcelessDocument final : public QTextDocument
{
protected:
    // QTextDocument itself would read local style sheets and pictures that the markup links to.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

QString plainText(const QByteArray& html)
{
    ResourcelessDocument document;
    document.setHtml(QString::fromUtf8(html));
    return document.toPlainText();
}

} // namespace Clipnest::HtmlText
