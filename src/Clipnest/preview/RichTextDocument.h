// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTextDocument>

#include <memory>

namespace Clipnest
{

/// A text document made from a clip's stored rich text (RTF or HTML), which never loads what the text names:
/// no image, style sheet or file is read, from disk or the network. Main thread only, like every document shown.
class RichTextDocument : public QTextDocument
{
    Q_OBJECT

public:
    using QTextDocument::QTextDocument;

    /// The document of `data` read as RTF when `pbTypes` lists RTF, else (or when that fails) as HTML when they
    /// list HTML, with every background colour taken out; none when neither gives any text.
    static std::unique_ptr<RichTextDocument> fromData(const QByteArray& data, const QStringList& pbTypes);
    /// The document of RTF bytes; none when they are not RTF.
    static std::unique_ptr<RichTextDocument> fromRtf(const QByteArray& data);
    static std::unique_ptr<RichTextDocument> fromHtml(const QByteArray& data);

    /// Takes out the background colours of every run and paragraph, so highlights of the source do not show.
    void clearBackgrounds();
    /// Takes out every picture, none of which can be shown, so none takes room.
    void removePictures();

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace Clipnest
