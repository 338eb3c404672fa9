// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Toolcrate/interface/Binding.h"
#include "Toolcrate/interface/Config.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace Toolcrate
{

class PagerView;

/// A row of page dots, the current one in the accent colour; a click on a dot makes its page the current one.
class PageControl : public QWidget
{
public:
    PageControl(int numberOfPages, Binding<int> currentPage, QWidget* parent = nullptr);

    int numberOfPages() const { return m_numberOfPages; }
    /// The centre of dot `index`, for tests and the pointer.
    QPoint dotCentre(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_numberOfPages;
    Binding<int> m_currentPage;
};

/// The library's paged onboarding sheet: an intro page with the application's icon, name and tagline, then
/// one page per feature page of `Config::onboard()`, paged by dragging, by the dots or by the previous and
/// next buttons. The next button on the last page dismisses the sheet and then runs `onClose`. Texts are
/// shown as stored, the host having localised them. Main thread.
class PagedOnboardView : public QWidget
{
    Q_OBJECT

public:
    /// `dismiss` closes whatever presents the sheet.
    explicit PagedOnboardView(std::function<void()> onClose = {}, std::function<void()> dismiss = {},
                              QWidget* parent = nullptr);

    int pageIndex() const { return m_pageIndex; }
    int pageCount() const;
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    PageControl* pageControl() const { return m_dots; }
    PagerView* pager() const { return m_pager; }
    /// Whether the next button shows the last page's symbol.
    bool nextIsLast() const;

private:
    void setPageIndex(int index);
    void refresh();
    void goNext();

    std::function<void()> m_onClose;
    std::function<void()> m_dismiss;
    int m_pageIndex = 0;
    PagerView* m_pager = nullptr;
    PageControl* m_dots = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace Toolcrate
