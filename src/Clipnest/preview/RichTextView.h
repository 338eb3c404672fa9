// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ClipboardItem.h"
#include "Clipnest/preview/PreviewTextView.h"

#include <memory>

namespace Clipnest
{

class Database;
class RichTextDocument;

/// The preview of a rich-text clip with its formatting, read from the store each time it is shown and dropped
/// when it is hidden; highlights of the source are taken out. Shows nothing while loading or when the bytes are
/// neither RTF nor HTML. The bytes are read on a queue of its own; the document is built on the main thread.
class RichTextView : public PreviewTextView
{
    Q_OBJECT

public:
    RichTextView(const ClipboardItem& item, Database* database, QWidget* parent = nullptr);
    ~RichTextView() override;

    /// The document shown; none while loading, after hiding, or when there is nothing to show.
    RichTextDocument* attributedString() const { return m_document.get(); }

Q_SIGNALS:
    /// A load ended, with or without a document.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();

    ClipboardItem m_item;
    Database* m_database;
    std::unique_ptr<RichTextDocument> m_document;
    quint64 m_generation = 0;
};

} // namespace Clipnest
