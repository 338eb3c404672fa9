// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Workspace.h"

#include "Platform/base/Xcb.h"
#include "Platform/workspace/DesktopEntryIndex.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace Platform
{

namespace
{

template <typename T> using XcbReply = Xcb::Reply<T>;

/// One xcb connection and the atoms the workspace asks about.
class Display
{
public:
    Display()
    {
        const Xcb::Opened opened = Xcb::open();
        m_connection = opened.connection;
        m_root = opened.root;
        internAtoms();
    }
    /// The display DISPLAY names, on `shared`, which stays its owner's.
    explicit Display(xcb_connection_t* shared) : m_connection(shared), m_ownsConnection(false)
    {
        int screenNumber = 0;
        char* host = nullptr;
        int displayNumber = 0;
        if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
            screenNumber = 0;
        std::free(host);
        if (!xcb_connection_has_error(m_connection))
            m_root = Xcb::rootOf(m_connection, screenNumber);
        internAtoms();
    }
    ~Display()
    {
        if (m_ownsConnection)
            xcb_disconnect(m_connection);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool isOpen() const { return m_root != XCB_WINDOW_NONE && !xcb_connection_has_error(m_connection); }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char* name) const { return Xcb::internAtom(m_connection, name); }

    QByteArray property(xcb_window_t window, xcb_atom_t name) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr));
        if (!reply)
            return {};
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    uint32_t cardinal(xcb_window_t window, xcb_atom_t name) const
    {
        const QByteArray value = property(window, name);
        uint32_t number = 0;
        if (value.size() >= 4)
            std::memcpy(&number, value.constData(), 4);
        return number;
    }

    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t wmPid = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationId = XCB_ATOM_NONE;
    xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
    xcb_atom_t clientLeader = XCB_ATOM_NONE;

private:
    void internAtoms()
    {
        if (m_root == XCB_WINDOW_NONE)
            return;
        activeWindow = atom("_NET_ACTIVE_WINDOW");
        wmPid = atom("_NET_WM_PID");
        gtkApplicationId = atom("_GTK_APPLICATION_ID");
        kdeDesktopFile = atom("_KDE_NET_WM_DESKTOP_FILE");
        clientLeader = atom("WM_CLIENT_LEADER");
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    bool m_ownsConnection = true;
};

/// Qt's own connection to the display the workspace watches, if the program shows its windows there; none
/// otherwise.
xcb_connection_t* applicationConnection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

QString text(const QByteArray& bytes)
{
    QByteArray trimmed = bytes;
    while (trimmed.endsWith('\0'))
        trimmed.chop(1);
    return QString::fromUtf8(trimmed);
}

QString executableOf(qint64 pid)
{
    const QFileInfo link(u"/proc/%1/exe"_s.arg(pid));
    const QString canonical = link.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A program replaced since it started links to "path (deleted)".
    QString target = link.symLinkTarget();
    if (target.endsWith(u" (deleted)"_s))
        target.chop(10);
    return target;
}

/// The windows an unnamed window points to for its program, in the order asked: its client leader, its group
/// leader (WM_HINTS) and the window it is transient for.
QList<xcb_window_t> relatedWindowsOf(const Display& display, xcb_window_t window)
{
    QList<xcb_window_t> related;
    const auto add = [&](xcb_window_t other) {
        if (other != XCB_WINDOW_NONE && other != window && other != display.root() && !related.contains(other))
            related.append(other);
    };
    add(display.cardinal(window, display.clientLeader));
    // WM_HINTS: flags, input, initial state, icon pixmap, icon window, icon x, icon y, icon mask, window group.
    constexpr uint32_t windowGroupHint = 1u << 6;
    const QByteArray hints = display.property(window, XCB_ATOM_WM_HINTS);
    if (hints.size() >= 9 * 4) {
        uint32_t flags = 0;
        uint32_t group = 0;
        std::memcpy(&flags, hints.constData(), 4);
        std::memcpy(&group, hints.constData() + 8 * 4, 4);
        if (flags & windowGroupHint)
            add(group);
    }
    add(display.cardinal(window, XCB_ATOM_WM_TRANSIENT_FOR));
    return related;
}

/// The first window from `window` up towards the root that says whose it is (its class, its process, or a
/// window it points to), and the windows it points to; an owner's window is often an unnamed child or helper.
std::pair<xcb_window_t, QList<xcb_window_t>> namedWindowOf(const Display& display, xcb_window_t window)
{
    constexpr int depthLimit = 16; // windows nest a few levels deep; a loop or a deep tree is no client's
    for (int depth = 0; depth < depthLimit && window != XCB_WINDOW_NONE && window != display.root(); ++depth) {
        QList<xcb_window_t> related = relatedWindowsOf(display, window);
        if (!display.property(window, XCB_ATOM_WM_CLASS).isEmpty() || display.cardinal(window, display.wmPid) != 0 ||
            !related.isEmpty())
            return {window, std::move(related)};
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(display.connection(), xcb_query_tree(display.connection(), window), nullptr));
        if (!tree)
            break;
        window = tree->parent;
    }
    return {XCB_WINDOW_NONE, {}};
}

/// The application of `window`: what its own properties, else those of the windows it points to, say. Always
/// the window itself, with an empty identity when nothing names it.
RunningApplication applicationOf(const Display& display, xcb_window_t window, DesktopEntryIndex& index)
{
    RunningApplication application;
    application.window = window;
    const auto [named, related] = namedWindowOf(display, window);
    if (named == XCB_WINDOW_NONE)
        return application;
    // The first of the window and those it points to that holds a property wins for it.
    const auto property = [&](xcb_atom_t name) {
        QByteArray value = display.property(named, name);
        for (qsizetype i = 0; value.isEmpty() && i < related.size(); ++i)
            value = display.property(related[i], name);
        return value;
    };
    const auto cardinal = [&](xcb_atom_t name) {
        uint32_t number = display.cardinal(named, name);
        for (qsizetype i = 0; number == 0 && i < related.size(); ++i)
            number = display.cardinal(related[i], name);
        return number;
    };

    // A process id means something only on the machine the window's client runs on.
    const QString machine = text(property(XCB_ATOM_WM_CLIENT_MACHINE));
    if (machine.isEmpty() || machine == QSysInfo::machineHostName())
        application.processIdentifier = cardinal(display.wmPid);
    const QString executable =
        application.processIdentifier > 0 ? executableOf(application.processIdentifier) : QString();

    // WM_CLASS holds the instance name and the class name, each ending in a NUL.
    const QList<QByteArray> classParts = property(XCB_ATOM_WM_CLASS).split('\0');
    const QString instanceName = QString::fromUtf8(classParts.value(0));
    const QString className = QString::fromUtf8(classParts.value(1));

    std::optional<DesktopEntry> entry;
    for (xcb_atom_t named : {display.gtkApplicationId, display.kdeDesktopFile}) {
        QString id = text(property(named));
        if (id.endsWith(u".desktop"_s))
            id.chop(8);
        if (!id.isEmpty() && (entry = index.entry(id)))
            break;
    }
    if (!entry)
        entry = index.entryForWindowClass(className);
    if (!entry)
        entry = index.entryForExecutable(executable);
    if (!entry && !instanceName.isEmpty())
        entry = index.entryForWindowClass(instanceName);

    if (!executable.isEmpty())
        application.executableUrl = QUrl::fromLocalFile(executable);
    if (entry) {
        application.bundleIdentifier = entry->id;
        application.localizedName = entry->name;
        application.bundleUrl = QUrl::fromLocalFile(entry->filePath);
    } else if (!executable.isEmpty()) {
        application.bundleIdentifier = executable;
        application.localizedName = !className.isEmpty() ? className : QFileInfo(executable).fileName();
        application.bundleUrl = application.executableUrl;
    } else if (!className.isEmpty()) {
        // No process to ask (Xt, Tk, Motif and remote windows): the class is all there is. Its instance name is
        // usually the program's, which finds it on PATH.
        application.bundleIdentifier = className;
        application.localizedName = className;
        const QString program = instanceName.contains(u'/') ? QString() : QStandardPaths::findExecutable(instanceName);
        if (!program.isEmpty())
            application.bundleUrl = application.executableUrl = QUrl::fromLocalFile(program);
    }
    return application;
}

std::optional<RunningApplication> frontmostOf(const Display& display, DesktopEntryIndex& index)
{
    const uint32_t window = display.cardinal(display.root(), display.activeWindow);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return applicationOf(display, window, index);
}

} // namespace

struct X11Workspace::Impl final : QAbstractNativeEventFilter
{
    explicit Impl(QStringList applicationDirs) : index(std::move(applicationDirs)) {}
    ~Impl() override
    {
        if (!events && QCoreApplication::instance()) // heard through Qt's events
            QCoreApplication::instance()->removeNativeEventFilter(this);
        watcher.stop();
    }

    /// Activations as Qt reads them, when the program is on the display: its connection already hears the root
    /// window, so no connection or thread of ours is needed for them.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* notify = Xcb::propertyNotifyIn(std::string_view(eventType.constData(), eventType.size()), message);
        if (notify && notify->window == queries->root() && notify->atom == queries->activeWindow) {
            std::optional<RunningApplication> current;
            {
                std::lock_guard lock(queryMutex);
                current = frontmostOf(*queries, index);
            }
            // Outside the lock: an observer without a queue of its own may ask at once who is in front.
            announce(std::move(current));
        }
        return false; // Qt has its own use for root window events
    }

    /// Posts the window that came to the front, if it did; true when the replies it read may have queued
    /// further events.
    bool drainEvents();
    void announce(std::optional<RunningApplication> current);

    X11Workspace* workspace = nullptr;
    DesktopEntryIndex index;
    /// A connection of its own and the thread that watches it, when the program does not show its windows on
    /// the display.
    std::unique_ptr<Display> events;
    Xcb::EventThread watcher;
    std::mutex queryMutex;
    // Queries and their replies need no events of their own, so they go over Qt's connection where there is
    // one (xcb lets any thread use it) rather than a further connection of ours, which costs its buffers
    // and the server's setup data for as long as the program runs.
    std::unique_ptr<Display> queries;
    /// The last window announced; on the thread that hears the activations (the main thread with Qt's events).
    std::optional<RunningApplication> last;
};

bool X11Workspace::Impl::drainEvents()
{
    bool activeWindowChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(events->connection())) {
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == events->activeWindow)
            activeWindowChanged = true;
        std::free(event);
    }
    if (!activeWindowChanged)
        return false;
    announce(frontmostOf(*events, index));
    // The replies read above may have brought further events into xcb's queue, where poll() cannot see them.
    return true;
}

void X11Workspace::Impl::announce(std::optional<RunningApplication> current)
{
    // Each window counts, even of one application: the paste goes back to the very window. So does a window
    // that names itself more fully than when it was seen first (a process id set after mapping).
    if (current && (!last || *current != *last)) {
        workspace->notificationCenter().post(didActivateApplicationNotification,
                                             {{applicationKey, QVariant::fromValue(*current)}});
    }
    if (current)
        last = std::move(current);
}

X11Workspace::X11Workspace(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

X11Workspace::~X11Workspace()
{
    // The watcher posts through this object, so it ends before anything else goes.
    m_impl.reset();
}

std::unique_ptr<X11Workspace> X11Workspace::open(QStringList applicationDirs)
{
    auto impl = std::make_unique<Impl>(std::move(applicationDirs));
    Impl* state = impl.get();
    xcb_connection_t* shared = applicationConnection();
    if (shared) {
        state->queries = std::make_unique<Display>(shared);
    } else {
        state->events = std::make_unique<Display>();
        if (!state->events->isOpen())
            return nullptr;
        state->queries = std::make_unique<Display>();
    }
    if (!state->queries->isOpen())
        return nullptr;
    Display& watched = shared ? *state->queries : *state->events;
    // Added to what the connection already hears of the root window, which Qt's own needs.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    if (XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            watched.connection(), xcb_get_window_attributes(watched.connection(), watched.root()), nullptr));
        attributes)
        mask |= attributes->your_event_mask;
    xcb_change_window_attributes(watched.connection(), watched.root(), XCB_CW_EVENT_MASK, &mask);
    xcb_flush(watched.connection());
    // Taken before the watching starts, so that an activation right after opening is not missed.
    state->last = frontmostOf(watched, state->index);
    std::unique_ptr<X11Workspace> workspace(new X11Workspace(std::move(impl)));
    state->workspace = workspace.get();
    if (shared)
        QCoreApplication::instance()->installNativeEventFilter(state);
    else if (!state->watcher.start(state->events->connection(), [state] { return state->drainEvents(); }))
        return nullptr;
    return workspace;
}

std::optional<RunningApplication> X11Workspace::frontmostApplication()
{
    std::lock_guard lock(m_impl->queryMutex);
    return frontmostOf(*m_impl->queries, m_impl->index);
}

std::optional<RunningApplication> X11Workspace::applicationOfWindow(quint32 window)
{
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    std::lock_guard lock(m_impl->queryMutex);
    RunningApplication application = applicationOf(*m_impl->queries, window, m_impl->index);
    if (!application.isIdentified())
        return std::nullopt;
    return application;
}

} // namespace Platform
