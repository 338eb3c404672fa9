// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusMenu.h"

#include "Clipnest/model/Store.h"
#include "Clipnest/paste/PasteStackManager.h"
#include "Toolcrate/interface/MenuHandler.h"
#include "Toolcrate/interface/Symbol.h"

#include <QAction>
#include <QMenu>
#include <QMetaMethod>

using namespace Qt::Literals::StringLiterals;

namespace Clipnest
{

// Fills the tray menu through the borrowed handler and turns choices into signals, so the entries
// need no knowledge of who carries them out. Pausing is the exception: it writes to the borrowed
// store itself, then signals. Receivers must be connected before fill(), which decides there which
// entries are enabled.
StatusMenu::StatusMenu(Toolcrate::MenuHandler& handler, Store& store, QObject* parent)
    : QObject(parent), m_handler(handler), m_store(store)
{}

StatusMenu::~StatusMenu() = default;

QUrl StatusMenu::productPage()
{
    return QUrl(u"https://quietmill42.com/clipnest"_s);
}

void StatusMenu::togglePasteStack(PasteStackManager& stacks, bool takesKeyboard)
{
    if (PasteStackWindowHandle* window = stacks.window()) {
        // Its close handler stops the collecting and forgets the window.
        window->close();
        return;
    }
    // Reached only when there was no window, so window() is asked again below before the keyboard
    // is handed over.
    stacks.showWindow();
    stacks.setActive(true);
    if (takesKeyboard && stacks.window())
        stacks.window()->takeKeyboard();
}

void StatusMenu::fill()
{
    // A second call would otherwise append every entry again.
    if (!m_handler.items().empty())
        return;
    // The pause entry comes first and takes its title from the switch right after.
    m_handler.add(QString(), QIcon(), [this] { togglePause(); });
    // Sent once the entry exists, as it was added with an empty title.
    emit pauseItemChanged();
    QMenu& menu = m_handler.menu();
    menu.addSeparator();
    const auto add = [this](const char* titleKey, QStringView symbol, bool available, std::function<void()> action) {
        m_handler.add(qtTrId(titleKey), Toolcrate::Symbol::icon(symbol), std::move(action));
        m_handler.items().back().menuItem->setEnabled(available);
    };
    // A request nobody takes up would do nothing, so its entry is disabled.
    const auto request = [this, &add](const char* titleKey, QStringView symbol, void (StatusMenu::*signal)()) {
        // The connection is checked once, here: a receiver connected later does not enable the
        // entry.
        add(titleKey, symbol, isConnected(signal), [this, signal] { emit(this->*signal)(); });
    };
    request(QT_TRID_NOOP("queue"), u"rectangle.stack", &StatusMenu::pasteStackToggleRequested);
    request(QT_TRID_NOOP("captureText"), u"text.viewfinder", &StatusMenu::captureTextRequested);
    menu.addSeparator();
    // This signal carries a QUrl and so does not fit the helper's parameterless signal pointer;
    // the same check is written out.
    add(QT_TRID_NOOP("about"), u"person", isSignalConnected(QMetaMethod::fromSignal(&StatusMenu::openUrlRequested)),
        [this] { openAbout(); });
    request(QT_TRID_NOOP("settings"), u"wrench.fill", &StatusMenu::settingsRequested);
    request(QT_TRID_NOOP("mainWindow"), u"macwindow", &StatusMenu::mainWindowRequested);
    menu.addSeparator();
    request(QT_TRID_NOOP("quit"), u"power", &StatusMenu::quitRequested);
}

bool StatusMenu::isConnected(void (StatusMenu::*signal)()) const
{
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void StatusMenu::togglePause()
{
    // The signal carries no state, so the switch flips first: from true to false, a listener
    // reading the settings then offers "resume".
    m_store.update([](Preference& preference) { preference.enablesTracking = !preference.enablesTracking; });
    emit pauseItemChanged();
}

void StatusMenu::openAbout()
{
    emit openUrlRequested(productPage());
}

} // namespace Clipnest
