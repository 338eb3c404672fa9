// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Clipnest/model/ItemContent.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;

namespace Clipnest
{

class PictureView;

/// The preview of a link clip: the live page in the web engine (loaded with the first page shown), with a
/// spinner over it while a navigation loads. A page that fails, or takes longer than a minute, stops the spinner
/// and shows the clip's stored title and picture with a message instead; so does an address that is not http
/// or https, or a program without the engine. Main thread only.
class LinkView : public QWidget
{
    Q_OBJECT

public:
    /// The user agent every page is asked with, whatever the desktop's browser is.
    static const QByteArray userAgent;
    static constexpr std::chrono::seconds timeout{60};

    explicit LinkView(const ItemContent::Link& link, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    /// Whether the stored title and picture show in place of the page.
    bool showsFallback() const;
    /// The web engine's view; none without the engine or before the first showing.
    QWidget* webView() const { return m_web; }
    QString message() const;

Q_SIGNALS:
    void loadingChanged(bool isLoading);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void setLoading(bool isLoading);
    void showFallback(const QString& message);
    void placeSpinner();

    ItemContent::Link m_link;
    bool m_isLoading = true;
    QWidget* m_web = nullptr;
    QWidget* m_spinner;
    QWidget* m_fallback;
    QLabel* m_title;
    PictureView* m_picture;
    QLabel* m_message;
    QTimer m_timeout;
};

} // namespace Clipnest
