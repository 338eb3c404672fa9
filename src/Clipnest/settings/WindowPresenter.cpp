// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPresenter.h"

#include "RequestPermissionView.h"

#include "Platform/workspace/WorkArea.h"
#include "Toolcrate/foundation/String.h"
#include "Toolcrate/interface/Screens.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include <atomic>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

namespace
{

constexpr QSize howToSize(500, 700);

/// Asks over `window` whether its unsaved changes may go.
bool agreesToDiscard(QWidget* window)
{
    QMessageBox question(QMessageBox::Question, window->windowTitle().remove(u"[*]"_s), qtTrId("discardChanges.title"),
                         QMessageBox::NoButton, window);
    question.setInformativeText(qtTrId("discardChanges.message"));
    QPushButton* discard = question.addButton(qtTrId("discard"), QMessageBox::DestructiveRole);
    QPushButton* keep = question.addButton(qtTrId("cancel"), QMessageBox::RejectRole);
    question.setDefaultButton(keep);
    question.setEscapeButton(keep);
    question.exec();
    return question.clickedButton() == discard;
}

} // namespace

WindowPresenter::WindowPresenter(QObject* parent) : QObject(parent) {}

WindowPresenter::~WindowPresenter()
{
    // The window's hiding as it goes must not reach a presenter that is half gone.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool WindowPresenter::present(const QString& title, QWidget* view, QSize size)
{
    // While the question is open nothing else replaces the window it asks about.
    if (m_asking) {
        view->deleteLater();
        return false;
    }
    // Closing an editor would otherwise throw away what the user typed in it.
    if (m_window && m_window->isVisible() && m_window->isWindowModified()) {
        m_window->raise();
        m_window->activateWindow();
        m_asking = true;
        const bool discards = agreesToDiscard(m_window.get());
        m_asking = false;
        if (!discards) {
            view->deleteLater();
            return false;
        }
    }
    // The window the user came from, and the control that had the keys there, get them back when this one goes.
    QPointer<QWidget> cameFrom = QApplication::activeWindow();
    if (cameFrom == m_window.get())
        cameFrom = m_returnTo;
    m_returnTo = cameFrom;
    m_returnFocus = cameFrom ? cameFrom->focusWidget() : nullptr;
    if (m_window) {
        // Replaced, not gone: the keys stay for the new window.
        m_window->removeEventFilter(this);
        m_window->close();
    }
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                         Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->setFixedSize(size);
    // Escape closes it, asking first when it holds unsaved changes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window.get());
    connect(escape, &QShortcut::activated, window.get(), [target = window.get()] {
        if (!target->isWindowModified() || agreesToDiscard(target))
            target->close();
    });
    window->installEventFilter(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        Toolcrate::Screens::fitIntoArea(*window, Platform::WorkArea::of(*screen), true);
    window->show();
    window->raise();
    window->activateWindow();
    // The old window goes only now: it may be the caller's own.
    std::swap(m_window, window);
    if (window)
        window.release()->deleteLater();
    return true;
}

bool WindowPresenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == m_window.get() && m_returnTo && m_returnTo->isVisible()) {
        m_returnTo->activateWindow();
        if (m_returnFocus && m_returnFocus->window() == m_returnTo)
            m_returnFocus->setFocus(Qt::ActiveWindowFocusReason);
        m_returnTo = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void WindowPresenter::dismiss()
{
    if (!m_window)
        return;
    m_window->close();
    // Later: the caller may be a button of the window itself.
    m_window.release()->deleteLater();
}

void WindowPresenter::requestAccessibility()
{
    // Typing into other programs needs the X server's XTest extension, which no desktop settings page turns
    // on: the window explains the way there and offers no button.
    RequestPermissionView::Item item{
        .title = qtTrId("requestAccessibility.allow"),
        .subtitle = qtTrId("requestAccessibility.text1"),
        .subtitle2 = qtTrId("requestAccessibility.text2"),
        .steps = {qtTrId("requestAccessibility.step1"), qtTrId("requestAccessibility.step2"),
                  qtTrId("requestAccessibility.step4"), qtTrId("requestAccessibility.step6")},
        .image = QIcon::fromTheme(u"input-keyboard"_s),
        .pane = std::nullopt,
    };
    if (present(u"Clipnest"_s, new RequestPermissionView(std::move(item)), howToSize))
        emit accessibilityRequested();
}

void WindowPresenter::requestScreenCapture()
{
    RequestPermissionView::Item item{
        .title = qtTrId("requestScreenCapture.title"),
        .subtitle = qtTrId("requestScreenCapture.subtitle"),
        .subtitle2 = {},
        .steps = {qtTrId("requestScreenCapture.step1"), qtTrId("requestScreenCapture.step2"),
                  qtTrId("requestScreenCapture.step3"), qtTrId("requestScreenCapture.step4")},
        .image = QIcon::fromTheme(u"video-display"_s),
        .pane = Toolcrate::PreferencePanes::Pane::screenCapture,
    };
    present(u"Clipnest"_s, new RequestPermissionView(std::move(item)), howToSize);
}

void WindowPresenter::requestPasteFromOtherApps()
{
    // The clipboard of other programs is closed only outside X11, and the way there is the screen-reading
    // one: an X11 session. The last screen-reading step names that feature, so it is left out here.
    using Toolcrate::String::localizedOr;
    RequestPermissionView::Item item{
        .title = localizedOr(u"settings.permission.pasteFromOtherApps.title"_s, u"Allow Clipnest to read pasteboard"_s),
        .subtitle =
            localizedOr(u"settings.permission.pasteFromOtherApps.subtitle"_s,
                        u"Clipnest only reads your clipboard to keep history for you. Your data stays private and "
                        u"local — never uploaded or tracked"_s),
        .subtitle2 = {},
        .steps = {qtTrId("requestScreenCapture.step1"), qtTrId("requestScreenCapture.step2"),
                  localizedOr(u"settings.permission.pasteFromOtherApps.step.selectPasteFromOtherApps"_s,
                              u"Select Paste From Other Apps"_s)},
        .image = QIcon::fromTheme(u"edit-paste"_s),
        .pane = std::nullopt,
    };
    present(u"Clipnest"_s, new RequestPermissionView(std::move(item)), howToSize);
}

} // namespace Clipnest
