// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace Toolcrate
{

class ImageCache;

/// Shows the picture of a URL through an `ImageCache`: the placeholder while nothing is loaded, then the
/// caller's content built from the picture. It loads each time it comes on screen and when the URL changes to
/// another URL; a change to no URL keeps the last picture, and so does the old picture until the new one has
/// loaded. A failed load brings the placeholder back. Only the answer for the current URL counts, so a slow
/// answer for an earlier one never replaces it. Main thread; borrows the cache, which must outlive it.
class CachedAsyncImage : public QWidget
{
    Q_OBJECT

public:
    using Content = std::function<QWidget*(const QImage&)>;
    using Placeholder = std::function<QWidget*()>;

    CachedAsyncImage(ImageCache& cache, std::optional<QUrl> url, Content content, Placeholder placeholder,
                     QWidget* parent = nullptr);

    std::optional<QUrl> url() const { return m_url; }
    void setUrl(std::optional<QUrl> url);
    std::optional<QImage> image() const { return m_image; }
    /// The widget showing now: the placeholder or the content.
    QWidget* shownView() const;

signals:
    /// A load ended, whatever it gave.
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void setImage(std::optional<QImage> image);

    ImageCache& m_cache;
    std::optional<QUrl> m_url;
    Content m_content;
    std::optional<QImage> m_image;
    QStackedLayout* m_layout = nullptr;
    QWidget* m_placeholder = nullptr;
    QPointer<QWidget> m_contentView;
};

} // namespace Toolcrate
