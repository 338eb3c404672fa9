// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"

#include <QUrl>
#include <QWidget>

#include <optional>

namespace Clipnest
{

class BookmarkService;
class FilePreviewView;

/// The preview of a file clip that is not a PDF: the file found again through its bookmark each time the view
/// is shown, previewed by a `FilePreviewView` with 8 pixels around it. A file that cannot be found shows nothing.
/// Main thread only.
class FileView : public QWidget
{
    Q_OBJECT

public:
    FileView(const ItemContent::File& file, BookmarkService* bookmarks, QWidget* parent = nullptr);

    /// Where the file was found at the last showing; none while unresolved or not found.
    std::optional<QUrl> url() const { return m_url; }
    FilePreviewView* filePreviewView() const { return m_filePreview; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ItemContent::File m_file;
    BookmarkService* m_bookmarks;
    std::optional<QUrl> m_url;
    FilePreviewView* m_filePreview;
};

/// Where a file clip's file is now, through its bookmark; the recorded URL itself when there is no bookmark
/// service. None when it cannot be found.
std::optional<QUrl> accessFile(BookmarkService* bookmarks, const QUrl& url);

} // namespace Clipnest
