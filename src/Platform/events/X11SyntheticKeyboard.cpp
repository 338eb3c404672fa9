// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SyntheticKeyboard.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

namespace Platform
{

namespace
{

// Reads the active window, asks for activation and sends the paste keystroke over a private xcb
// connection. The public methods go through Impl::open(), which connects once and leaves its
// outcome in root, so the connection and atoms may be used only after it has returned true.
// sendPaste picks the keystroke from the active window's class, finds the keycodes on the current
// keyboard, lets go of held modifiers and then fakes the presses and releases. A reply that does
// not come counts as no answer.
constexpr xcb_keysym_t controlKeysym = 0xffe3; // Control_L
constexpr xcb_keysym_t vKeysym = 0x0076;       // v
constexpr xcb_keysym_t shiftKeysym = 0xffe1;   // Shift_L
constexpr xcb_keysym_t insertKeysym = 0xff63;  // Insert
// Rows of the X modifier mapping run Shift, Lock, Control, Mod1 to Mod5, so Lock is row 1.
constexpr int lockModifierIndex = 1;
// _NET_ACTIVE_WINDOW's source indication for a pager: window managers honour it over focus-stealing rules.
constexpr quint32 sourceIsPager = 2;

template <typename Reply> struct FreeDeleter
{
    // xcb allocates replies with malloc, so they need free and not delete.
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeDeleter<Reply>>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name)
{
    // The 0 lets the server create an atom it does not know yet, so XCB_ATOM_NONE comes back only
    // when the request itself fails.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

/// The first 32-bit value of `property` on `window`, or none.
std::optional<quint32> cardinalProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type)
{
    // The length 1 counts 32-bit units, so at most four bytes are fetched. A missing property or
    // one of another type comes back without a value and fails the check below.
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

} // namespace

struct X11SyntheticKeyboard::Impl
{
    XTest xtest = XTest::useIfPresent;
    // Set by the first attempt to connect, whether or not it succeeds.
    bool isOpened = false;
    xcb_connection_t* connection = nullptr;
    // Also marks success: it stays XCB_WINDOW_NONE until open() has finished everything else.
    xcb_window_t root = XCB_WINDOW_NONE;
    bool hasXTest = false;
    xcb_atom_t activeWindowAtom = XCB_ATOM_NONE;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;

    ~Impl()
    {
        // xcb_connect returns an object even when it fails, and that one must be disconnected too;
        // null means open() never got that far.
        if (connection)
            xcb_disconnect(connection);
    }

    /// Connects with the first question or keystroke: an idle program asks nothing, and most users paste long
    /// after launch, if at all. False when the display cannot be reached; the keyboard then sends nothing.
    bool open()
    {
        // The flag is set before the attempt, so a failed connection is not tried again and later
        // calls keep answering false.
        if (std::exchange(isOpened, true))
            return root != XCB_WINDOW_NONE;
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            return false;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Screens can only be reached by stepping: for ":0.1" screenNumber is 1 and the iterator
        // moves once.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem == 0)
            return false;
        // This reply belongs to the connection's cache and must not be freed.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
        hasXTest = xtest == XTest::useIfPresent && extension && extension->present;
        activeWindowAtom = internAtom(connection, "_NET_ACTIVE_WINDOW");
        pidAtom = internAtom(connection, "_NET_WM_PID");
        root = screens.data->root;
        return true;
    }

    void fakeKey(uint8_t type, xcb_keycode_t keycode)
    {
        // The request is only queued here, with no delay; it leaves with a later round trip or
        // flush.
        xcb_test_fake_input(connection, type, keycode, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    }

    /// Lets go of every modifier key that is held now, so the paste arrives as Ctrl+V and not, say, as the
    /// Ctrl+Alt+V of the shortcut that asked for it.
    void releaseHeldModifiers()
    {
        const ReplyPtr<xcb_query_keymap_reply_t> keymap(
            xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
        const ReplyPtr<xcb_get_modifier_mapping_reply_t> modifiers(
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
        // Without both replies no modifier is released, and the paste still goes ahead.
        if (!keymap || !modifiers)
            return;
        const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(modifiers.get());
        const int perModifier = modifiers->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier) {
            if (modifier == lockModifierIndex)
                continue;
            for (int i = 0; i < perModifier; ++i) {
                // The mapping is flat, one row per modifier: with 4 keycodes per modifier, Control
                // (row 2) takes entries 8 to 11.
                const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
                // Unused entries are 0. The keymap holds one bit per keycode, so keycode 37 is bit
                // 5 of byte 4.
                if (keycode != 0 && (keymap->keys[keycode / 8] & (1 << (keycode % 8))))
                    fakeKey(XCB_KEY_RELEASE, keycode);
            }
        }
    }
};

std::unique_ptr<X11SyntheticKeyboard> X11SyntheticKeyboard::open(XTest xtest)
{
    // Only the variable is checked here; an unreachable display shows up at the first use.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->xtest = xtest;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<X11SyntheticKeyboard>(new X11SyntheticKeyboard(std::move(impl)));
}

X11SyntheticKeyboard::X11SyntheticKeyboard(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

X11SyntheticKeyboard::~X11SyntheticKeyboard() = default;

bool X11SyntheticKeyboard::isTrusted() const
{
    // May make the first connection even though the method is const, since constness stops at the
    // pointer.
    return m_impl->open() && m_impl->hasXTest;
}

std::optional<DisplayWindow> X11SyntheticKeyboard::activeWindow()
{
    if (!m_impl->open())
        return std::nullopt;
    const std::optional<quint32> id =
        cardinalProperty(m_impl->connection, m_impl->root, m_impl->activeWindowAtom, XCB_ATOM_WINDOW);
    if (!id || *id == XCB_WINDOW_NONE)
        return std::nullopt;
    const std::optional<quint32> pid = cardinalProperty(m_impl->connection, *id, m_impl->pidAtom, XCB_ATOM_CARDINAL);
    // A window without _NET_WM_PID is still reported, with process 0.
    return DisplayWindow{*id, pid.value_or(0)};
}

void X11SyntheticKeyboard::activate(quint32 window)
{
    if (!m_impl->open())
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_impl->activeWindowAtom;
    event.data.data32[0] = sourceIsPager;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // The message names the target window but is sent to the root with the substructure masks,
    // because that is where the window manager listens.
    xcb_send_event(m_impl->connection, 0, m_impl->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // No reply is awaited here, so without the flush the message could stay in the output buffer.
    xcb_flush(m_impl->connection);
}

PasteKey X11SyntheticKeyboard::pasteKeyOfActiveWindow()
{
    const std::optional<DisplayWindow> active = activeWindow();
    if (!active)
        return PasteKey::controlV;
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_impl->connection,
        xcb_get_property(m_impl->connection, 0, active->id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply)
        return PasteKey::controlV;
    // Instance name and class name, each ending in a NUL.
    const QList<QByteArray> names = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                               xcb_get_property_value_length(reply.get()))
                                        .split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty tail. value() gives an empty name
    // where a part is missing, so a window without a class gets Ctrl+V.
    return PasteKeys::forWindowClass(names.value(0), names.value(1));
}

bool X11SyntheticKeyboard::sendPaste()
{
    if (!isTrusted())
        return false;
    const PasteKey pasteKey = pasteKeyOfActiveWindow();
    // Allocated anew for each paste, so the keycodes follow the keyboard mapping of the moment.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_impl->connection);
    if (!symbols)
        return false;
    QList<xcb_keysym_t> chord;
    switch (pasteKey) {
    case PasteKey::controlV:
        chord = {controlKeysym, vKeysym};
        break;
    case PasteKey::controlShiftV:
        chord = {controlKeysym, shiftKeysym, vKeysym};
        break;
    case PasteKey::shiftInsert:
        chord = {shiftKeysym, insertKeysym};
        break;
    }
    QList<xcb_keycode_t> keycodes;
    for (xcb_keysym_t keysym : std::as_const(chord)) {
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
        if (found && found[0] != XCB_NO_SYMBOL)
            keycodes.append(found[0]);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    // A chord with a key missing from the keyboard is dropped whole, before any modifier has been
    // touched.
    if (keycodes.size() != chord.size())
        return false;
    // Must come before the presses: it releases whatever modifier the server reports as down,
    // which would include the chord's own.
    m_impl->releaseHeldModifiers();
    for (xcb_keycode_t keycode : std::as_const(keycodes))
        m_impl->fakeKey(XCB_KEY_PRESS, keycode);
    // Released in reverse, so Ctrl+Shift+V lets go of V, then Shift, then Ctrl, and the modifiers
    // hold until V is up.
    for (auto keycode = keycodes.crbegin(); keycode != keycodes.crend(); ++keycode)
        m_impl->fakeKey(XCB_KEY_RELEASE, *keycode);
    // A round trip makes sure the server has taken the keystroke before the caller moves on.
    std::free(xcb_get_input_focus_reply(m_impl->connection, xcb_get_input_focus(m_impl->connection), nullptr));
    return true;
}

} // namespace Platform
