// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalShortcutService.h"

#include "Platform/base/Log.h"
#include "Platform/base/Paths.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSettings>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <map>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

// Turns named key combinations into X11 key grabs on the root windows and runs the handlers
// registered under a name when its key goes down or up. Combinations live in an ini file: they are
// grabbed at construction, changed through `setCombination`, and grabbed anew from the file when
// the keyboard mapping changes. Key events come in through Qt's native event filter and are
// matched against `grabs`; a zero timer then tells a real release from auto-repeat. Without an X11
// connection nothing is grabbed and `setCombination` answers `unavailable`, though stored
// combinations can still be read.
constexpr uint8_t badAccess = 10;
constexpr uint32_t keysymNumLock = 0xff7f;
// The modifiers that tell one combination from another. Caps Lock and Num Lock are not among them,
// so a press matches whatever their state.
constexpr uint16_t combinationModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct KeysymOfKey
{
    Qt::Key key;
    uint32_t keysym;
};

// Keys outside Latin-1, whose Qt code is not their keysym.
constexpr std::array specialKeysyms{
    KeysymOfKey{Qt::Key_Escape, 0xff1b}, KeysymOfKey{Qt::Key_Tab, 0xff09},      KeysymOfKey{Qt::Key_Backspace, 0xff08},
    KeysymOfKey{Qt::Key_Return, 0xff0d}, KeysymOfKey{Qt::Key_Enter, 0xff8d},    KeysymOfKey{Qt::Key_Insert, 0xff63},
    KeysymOfKey{Qt::Key_Delete, 0xffff}, KeysymOfKey{Qt::Key_Pause, 0xff13},    KeysymOfKey{Qt::Key_Print, 0xff61},
    KeysymOfKey{Qt::Key_Home, 0xff50},   KeysymOfKey{Qt::Key_End, 0xff57},      KeysymOfKey{Qt::Key_Left, 0xff51},
    KeysymOfKey{Qt::Key_Up, 0xff52},     KeysymOfKey{Qt::Key_Right, 0xff53},    KeysymOfKey{Qt::Key_Down, 0xff54},
    KeysymOfKey{Qt::Key_PageUp, 0xff55}, KeysymOfKey{Qt::Key_PageDown, 0xff56}, KeysymOfKey{Qt::Key_Menu, 0xff67},
};

// Letters come first because they also lie in the Latin-1 range below, where they would give the
// upper-case keysym: Key_C becomes 'c'. The other Latin-1 codes are their own keysyms, and
// function keys are counted from F1, so F5 is 0xffbe + 4 = 0xffc2. A key found nowhere gives none.
std::optional<uint32_t> keysymOf(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return uint32_t(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return uint32_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return uint32_t(0xffbe + (key - Qt::Key_F1));
    for (const auto& entry : specialKeysyms) {
        if (entry.key == key)
            return entry.keysym;
    }
    return std::nullopt;
}

// Alt is taken to be Mod1 and Meta to be Mod4, the usual X layout. Ctrl+Alt gives 4 | 8 = 12;
// other Qt modifiers, such as the keypad's, are dropped.
uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// A key and its modifiers without the lock bits, which `variants` adds when grabbing. The
// comparison serves both to match a press and to find a combination already in use.
struct Grab
{
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    bool operator==(const Grab&) const = default;
};

} // namespace

struct GlobalShortcutService::Impl : QAbstractNativeEventFilter
{
    // Qt's connection, not ours to close. Null means no X11; `symbols` and `roots` are then unset
    // too, and the grabbing methods must not be called.
    xcb_connection_t* connection = nullptr;
    xcb_key_symbols_t* symbols = nullptr;
    std::vector<xcb_window_t> roots;
    uint16_t numLockMask = XCB_MOD_MASK_2;
    QSettings settings{Paths::configDir() + u"/shortcuts.ini"_s, QSettings::IniFormat};
    // Holds only what the server granted. A combination that was refused stays in `settings` but
    // has no entry here.
    std::map<QString, Grab> grabs;
    std::map<QString, std::vector<Handler>> keyDownHandlers;
    std::map<QString, std::vector<Handler>> keyUpHandlers;
    // The name whose key is held down, from its press to its real release. A press that follows no
    // release is a new press: the release of the last one went to another window.
    std::optional<QString> pressedName;
    // Means something only while `pressedName` is set.
    xcb_keycode_t pressedKeycode = 0;
    // The time of the held key's release until the event loop has seen whether an auto-repeat press of the
    // same moment follows it; the server sends the two together.
    std::optional<xcb_timestamp_t> releasedAt;
    // The context of the release timers: a check still pending when this is destroyed never runs.
    QObject releaseChecks;

    Impl()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return;
        connection = x11->connection();
        symbols = xcb_key_symbols_alloc(connection);
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
            roots.push_back(it.data->root);
        // Has to come before the first grab, since `variants` builds on this mask.
        readNumLockMask();
        qGuiApp->installNativeEventFilter(this);
    }

    ~Impl() override
    {
        if (!connection)
            return;
        // Goes through the application object and its connection, so the service has to be
        // destroyed before the application.
        qGuiApp->removeNativeEventFilter(this);
        for (const auto& [name, grab] : grabs)
            ungrab(grab);
        xcb_flush(connection);
        xcb_key_symbols_free(symbols);
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Finds which modifier bit Num Lock sits on. The server's table has eight rows, one per
    // modifier, of `keycodes_per_modifier` keycodes each. With 4 per row, a match at index 16 is
    // in row 4, so the mask is 1 << 4, which is Mod2. Mod2 also stays the answer when the key or
    // the reply is missing.
    void readNumLockMask()
    {
        numLockMask = XCB_MOD_MASK_2;
        xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(symbols, keysymNumLock);
        auto* reply = xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (numLockCodes && reply) {
            const xcb_keycode_t* mapped = xcb_get_modifier_mapping_keycodes(reply);
            const int perModifier = reply->keycodes_per_modifier;
            for (int modifier = 0; modifier < 8; ++modifier) {
                for (int i = 0; i < perModifier; ++i) {
                    for (const xcb_keycode_t* code = numLockCodes; *code != XCB_NO_SYMBOL; ++code) {
                        if (mapped[modifier * perModifier + i] == *code)
                            numLockMask = uint16_t(1u << modifier);
                    }
                }
            }
        }
        free(reply);
        free(numLockCodes);
    }

    // X compares the modifier state of a grab exactly, so a lock that is on would defeat a plain
    // grab. For Ctrl (4), with Caps Lock at 2 and Num Lock at 16, this gives 4, 6, 20 and 22.
    std::array<uint16_t, 4> variants(uint16_t modifiers) const
    {
        return {modifiers, uint16_t(modifiers | XCB_MOD_MASK_LOCK), uint16_t(modifiers | numLockMask),
                uint16_t(modifiers | XCB_MOD_MASK_LOCK | numLockMask)};
    }

    // Takes the first keycode that carries the keysym. None when the key has no known keysym or
    // the current layout has no such key, so the result holds only until the mapping changes.
    std::optional<Grab> grabOf(QKeyCombination combination) const
    {
        const auto keysym = keysymOf(combination.key());
        if (!keysym)
            return std::nullopt;
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, *keysym);
        const xcb_keycode_t keycode = codes ? codes[0] : XCB_NO_SYMBOL;
        free(codes);
        if (keycode == XCB_NO_SYMBOL)
            return std::nullopt;
        return Grab{keycode, x11Modifiers(combination.keyboardModifiers())};
    }

    /// Grabs every lock variant on every root; when any is refused, undoes the rest and reports why.
    tl::expected<void, ShortcutError> grab(const Grab& grab)
    {
        // All requests go out before the first answer is awaited, which saves a round trip for
        // each of the four variants on each root.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_window_t root : roots) {
            for (uint16_t modifiers : variants(grab.modifiers))
                cookies.push_back(xcb_grab_key_checked(connection, 1, root, modifiers, grab.keycode,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        std::optional<ShortcutError> refusal;
        for (const auto& cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                // "Access denied" outranks any other error, whichever comes first, as it is the
                // one that means another client holds the key.
                if (!refusal || error->error_code == badAccess)
                    refusal = error->error_code == badAccess ? ShortcutError::takenByAnotherProgram
                                                             : ShortcutError::unsupportedKey;
                free(error);
            }
        }
        if (!refusal)
            return {};
        // Variants that were refused are released too; the server ignores an ungrab for what this
        // client does not hold.
        ungrab(grab);
        xcb_flush(connection);
        return tl::unexpected(*refusal);
    }

    // Only queues the requests: the caller has to flush the connection for them to reach the
    // server.
    void ungrab(const Grab& grab)
    {
        for (xcb_window_t root : roots) {
            for (uint16_t modifiers : variants(grab.modifiers))
                xcb_ungrab_key(connection, grab.keycode, root, modifiers);
        }
    }

    std::optional<QKeyCombination> stored(const QString& name) const
    {
        const QKeySequence sequence =
            QKeySequence::fromString(settings.value(name).toString(), QKeySequence::PortableText);
        // A missing or empty value parses to a count of 0 and "Ctrl+K, Ctrl+C" to 2; only a single
        // combination can be grabbed.
        if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
            return std::nullopt;
        return sequence[0];
    }

    // Tries each stored name by itself, so one that fails is logged and passed over while the rest
    // are still grabbed. The file is not changed.
    void grabStored()
    {
        for (const QString& name : settings.childKeys()) {
            const auto combination = stored(name);
            if (!combination) {
                qCWarning(Log::events).noquote() << "The shortcut" << name << "in" << settings.fileName()
                                                 << "is no key combination:" << settings.value(name).toString();
                continue;
            }
            const auto wanted = grabOf(*combination);
            if (!wanted) {
                qCWarning(Log::events).noquote() << "The shortcut" << name << "uses a key this keyboard does not have:"
                                                 << QKeySequence(*combination).toString(QKeySequence::PortableText);
                continue;
            }
            // A combination another program took since it was recorded stays recorded but idle, as it
            // would be after that program's own start; the user sees it in the recorder and can change it.
            if (const auto grabbed = grab(*wanted); !grabbed) {
                qCWarning(Log::events).noquote()
                    << "The shortcut" << name << QKeySequence(*combination).toString(QKeySequence::PortableText)
                    << (grabbed.error() == ShortcutError::takenByAnotherProgram ? "is held by another program"
                                                                                : "cannot be grabbed");
                continue;
            }
            grabs[name] = *wanted;
        }
        xcb_flush(connection);
    }

    bool isRoot(xcb_window_t window) const { return std::find(roots.begin(), roots.end(), window) != roots.end(); }

    void finishRelease(xcb_timestamp_t time)
    {
        // Guards against a check that is out of date: an auto-repeat press has cleared
        // `releasedAt`, or a later release has replaced its time.
        if (!pressedName || releasedAt != time)
            return;
        releasedAt.reset();
        // The press is cleared before the handlers run, so they already find the key released if
        // they change shortcuts.
        const QString name = *std::exchange(pressedName, std::nullopt);
        run(keyUpHandlers, name);
    }

    // Drops the held key without running its key-up handlers.
    void forgetPress()
    {
        pressedName.reset();
        releasedAt.reset();
    }

    static void run(const std::map<QString, std::vector<Handler>>& handlers, const QString& name)
    {
        const auto it = handlers.find(name);
        if (it == handlers.end())
            return;
        // A handler may register or change shortcuts; run a copy.
        const std::vector<Handler> toRun = it->second;
        for (const auto& handler : toRun)
            handler();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client; the type is in the other seven.
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS: {
            auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (!isRoot(press->event))
                return false;
            // A press with the very time of the pending release is a repeat: released at 5000 and
            // pressed at 5000 means still held, whereas pressed at 5030 is a new press.
            if (pressedName && press->detail == pressedKeycode && releasedAt == press->time) {
                releasedAt.reset();
                return true; // auto-repeat of the held combination
            }
            if (releasedAt)
                finishRelease(*releasedAt); // a new press came before the release was settled
            // The state also carries locks and mouse buttons. Ctrl with Num Lock on Mod2 arrives
            // as 0x14 and is cut down to 0x04, the form kept in `grabs`.
            const Grab pressed{press->detail, uint16_t(press->state & combinationModifiers)};
            for (const auto& [name, grab] : grabs) {
                if (grab == pressed) {
                    // Set before the handlers run, so that one which clears its own shortcut also
                    // forgets this press.
                    pressedName = name;
                    releasedAt.reset();
                    pressedKeycode = press->detail;
                    run(keyDownHandlers, name);
                    // Leaves the loop at once, because a handler may have changed the map being
                    // walked.
                    return true;
                }
            }
            return false;
        }
        case XCB_KEY_RELEASE: {
            auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            // Only the keycode is compared, as the modifiers may be let go before the key.
            if (!pressedName || release->detail != pressedKeycode)
                return false;
            // Auto-repeat sends a release right before each repeated press while the key stays down.
            const xcb_timestamp_t time = release->time;
            releasedAt = time;
            // Puts the decision off until control is back in the event loop, which gives a repeat
            // press already on its way the chance to cancel it.
            QTimer::singleShot(0, &releaseChecks, [this, time] { finishRelease(time); });
            return true;
        }
        case XCB_MAPPING_NOTIFY: {
            auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            xcb_refresh_keyboard_mapping(symbols, mapping);
            regrabAll();
            return false; // Qt keeps its own keymap up to date from the same event
        }
        default:
            return false;
        }
    }

    void regrabAll()
    {
        // The old grabs have to go before `readNumLockMask`: `ungrab` works out the variants from
        // the current mask, and with a new one it would miss some of those grabbed. The names are
        // then looked up again from the file, since their keycodes may have moved.
        for (const auto& [name, grab] : grabs)
            ungrab(grab);
        grabs.clear();
        forgetPress();
        readNumLockMask();
        grabStored();
    }
};

// Stored combinations are grabbed before any handler exists; handlers are looked up at each press,
// so they can be added later.
GlobalShortcutService::GlobalShortcutService(QObject* parent) : QObject(parent), m_impl(std::make_unique<Impl>())
{
    if (m_impl->connection)
        m_impl->grabStored();
}

GlobalShortcutService::~GlobalShortcutService()
{
    uninstall(this);
}

tl::expected<void, ShortcutError> GlobalShortcutService::setCombination(const ShortcutName& name,
                                                                        QKeyCombination combination)
{
    if (!m_impl->connection)
        return tl::unexpected(ShortcutError::unavailable);
    const auto wanted = m_impl->grabOf(combination);
    if (!wanted)
        return tl::unexpected(ShortcutError::unsupportedKey);
    // Compares with active grabs only; a combination that is stored but was refused does not count
    // as used. The name's own grab is let through, so setting the same combination again succeeds.
    for (const auto& [other, grab] : m_impl->grabs) {
        if (grab == *wanted && other != name.text())
            return tl::unexpected(ShortcutError::usedByAnotherShortcut);
    }
    const auto previous = m_impl->grabs.find(name.text());
    if (previous == m_impl->grabs.end() || previous->second != *wanted) {
        // The new combination is grabbed before the old one is released, so a refusal leaves the
        // old shortcut working and the file untouched.
        if (auto grabbed = m_impl->grab(*wanted); !grabbed)
            return grabbed;
        if (previous != m_impl->grabs.end())
            m_impl->ungrab(previous->second);
        xcb_flush(m_impl->connection);
    }
    m_impl->grabs[name.text()] = *wanted;
    // Written in the portable form that `stored` parses, and only after the grab succeeded.
    m_impl->settings.setValue(name.text(), QKeySequence(combination).toString(QKeySequence::PortableText));
    m_impl->settings.sync();
    return {};
}

// The handlers stay registered and work again once the name gets a new combination. Without X11
// there is no grab to release, but the stored value is still removed.
void GlobalShortcutService::clearCombination(const ShortcutName& name)
{
    if (const auto it = m_impl->grabs.find(name.text()); it != m_impl->grabs.end()) {
        m_impl->ungrab(it->second);
        xcb_flush(m_impl->connection);
        m_impl->grabs.erase(it);
    }
    // Otherwise letting go of the held key would still run the key-up handlers of a shortcut that
    // is gone.
    if (m_impl->pressedName == name.text())
        m_impl->forgetPress();
    m_impl->settings.remove(name.text());
    m_impl->settings.sync();
}

// Answers from the settings, not from the grabs, so a combination held by another program is still
// returned.
std::optional<QKeyCombination> GlobalShortcutService::combination(const ShortcutName& name) const
{
    return m_impl->stored(name.text());
}

// Handlers add up under a name and run in the order they were added; the name needs no combination
// yet.
void GlobalShortcutService::onKeyDown(const ShortcutName& name, Handler handler)
{
    m_impl->keyDownHandlers[name.text()].push_back(std::move(handler));
}

// These run once per real release, not for auto-repeat, and not at all if the press was forgotten
// in between.
void GlobalShortcutService::onKeyUp(const ShortcutName& name, Handler handler)
{
    m_impl->keyUpHandlers[name.text()].push_back(std::move(handler));
}

} // namespace Platform
