// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

namespace Toolcrate
{

class CachedAsyncImage;
class ImageCache;

/// One of the maker's applications in the more-apps list; its store page is also its identity.
struct BrightmossApp
{
    /// Short lower-case key.
    QString name;
    QString title;
    QString subtitle;
    /// The store page's address.
    QString link;
    QString iconUrl;

    bool operator==(const BrightmossApp&) const = default;

    /// The built-in catalogue in display order, on the store address the host configured.
    static std::vector<BrightmossApp> all();
};

/// The list of the maker's applications: icon, title and description per row; clicking a row, or Return or
/// Space on it, opens its store page. Icons come through `cache`, which must outlive the view. Main thread.
class MoreAppsView : public QWidget
{
    Q_OBJECT

public:
    using OpenUrl = std::function<void(const QUrl&)>;

    explicit MoreAppsView(ImageCache& cache, std::vector<BrightmossApp> apps = BrightmossApp::all(),
                          OpenUrl openUrl = {}, QWidget* parent = nullptr);

    /// One row.
    class AppCell : public QWidget
    {
    public:
        AppCell(ImageCache& cache, BrightmossApp app, OpenUrl openUrl, QWidget* parent = nullptr);

        const BrightmossApp& app() const { return m_app; }
        CachedAsyncImage* icon() const { return m_icon; }
        /// Opens the row's page when its address parses.
        void activate();

    protected:
        void mouseReleaseEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
        void paintEvent(QPaintEvent* event) override;

    private:
        BrightmossApp m_app;
        OpenUrl m_openUrl;
        CachedAsyncImage* m_icon = nullptr;
    };

    /// The rows in order.
    const QList<AppCell*>& cells() const { return m_cells; }

private:
    QList<AppCell*> m_cells;
};

} // namespace Toolcrate
