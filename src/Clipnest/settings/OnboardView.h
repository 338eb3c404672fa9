// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Config.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QPushButton;
class QVariantAnimation;

namespace Platform
{
class GlobalShortcutService;
}

namespace Clipnest
{

class SideWindowController;
class Store;

class WindowPresenter;

/// Where the tour is: its pages in the one order they are shown, forward only. Main thread.
class OnboardViewModel : public QObject
{
    Q_OBJECT

public:
    enum class Page
    {
        welcome,
        feature1,
        feature2,
        feature3,
        feature4,
        feature5,
        setup,
        finish,
    };
    static constexpr std::array<Page, 8> allPages{Page::welcome,  Page::feature1, Page::feature2, Page::feature3,
                                                  Page::feature4, Page::feature5, Page::setup,    Page::finish};

    /// `featurePageCount` is how many feature pages have content; the others are passed over.
    explicit OnboardViewModel(std::size_t featurePageCount = 5, QObject* parent = nullptr);

    Page page() const { return m_page; }
    /// The next page that has content; nothing on the last one.
    void next();

signals:
    void pageChanged(OnboardViewModel::Page page);

private:
    std::size_t m_featurePageCount;
    Page m_page = Page::welcome;
};

/// The first-run tour in one window: the welcome page, five feature pages, a setup page with the first three
/// choices, and a finish page whose button closes the window and slides the side window in. Each showing
/// starts on the welcome page with a model of its own. Reads the library's configuration, and the
/// store, side-window switch, presenter and shortcut service it is given. Main thread.
class OnboardView : public QWidget
{
    Q_OBJECT

public:
    using Page = OnboardViewModel::Page;
    static constexpr QSize contentSize{500, 700};

    /// What the tour edits, and where it shows.
    struct Services
    {
        Store& store;
        Platform::GlobalShortcutService& shortcuts;
        WindowPresenter& presenter;
        SideWindowController& sideWindow;
    };

    explicit OnboardView(Services services, QWidget* parent = nullptr);

    /// Opens a new tour through the services' presenter, in place of whatever it showed.
    static void open(Services services);

    OnboardViewModel& vm() { return m_vm; }
    /// The view of the current page.
    QWidget* pageView() const { return m_pageView; }
    QPushButton* nextButton() const { return m_next; }

    /// The content of a feature page; none for any other page or when the configuration has no such page.
    static std::optional<Toolcrate::Config::Onboard::Page> featureData(Page page);
    /// The setup page's tags, localised, in their order.
    static QStringList features();
    /// Closes the presented window and shows the side window.
    static void getStarted(WindowPresenter& presenter, SideWindowController& sideWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPage(Page page);

    Services m_services;
    OnboardViewModel m_vm;
    QWidget* m_pageArea = nullptr;
    QWidget* m_pageView = nullptr;
    QWidget* m_bar = nullptr;
    QPushButton* m_next = nullptr;
    QPointer<QVariantAnimation> m_slide;
};

} // namespace Clipnest
