// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Pasteboard.h"

#include "Platform/base/Log.h"
#include "Platform/base/Xcb.h"
#include "Platform/pasteboard/PasteboardMimeData.h"
#include "Platform/pasteboard/X11TargetTable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace Platform
{

namespace
{

using Clock = std::chrono::steady_clock;

template <typename T> using XcbReply = Xcb::Reply<T>;

/// The property on our own window that owners write their answers into.
constexpr const char* transferProperty = "CLIPNEST_SELECTION";

enum class Outcome
{
    answered,
    refused,
    /// No answer within the time limit.
    stalled,
    /// Answers came, but not all of them within the read's deadline.
    overdue,
    /// A new owner came while the answer was on its way.
    superseded,
    tooLarge,
};

struct Transfer
{
    Outcome outcome = Outcome::refused;
    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    qint64 size = 0; // what a too large answer said it held
};

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    return Xcb::internAtom(connection, std::string_view(name.constData(), size_t(name.size())));
}

int remainingMilliseconds(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

/// What one owner offered: its items and where each type is read from. Guarded by the reader's mutex.
struct Snapshot
{
    qint64 changeCount = 0;
    bool stalled = false;
    QList<PasteboardItem> items;
};

struct X11Pasteboard::Impl : std::enable_shared_from_this<X11Pasteboard::Impl>
{
    std::chrono::milliseconds timeLimit{};
    std::chrono::milliseconds transferLimit{};
    std::atomic<qint64> itemSizeLimit{Pasteboard::defaultItemSizeLimit};

    // The watcher: its own connection, read only by its thread.
    xcb_connection_t* watchConnection = nullptr;
    Xcb::EventThread watcher;
    std::atomic<qint64> changeCount{0};
    std::atomic<uint32_t> ownerTime{XCB_CURRENT_TIME};
    std::atomic<uint32_t> owner{XCB_WINDOW_NONE};
    // The clipboard manager's window and atoms, on the watcher's connection.
    xcb_window_t root = XCB_WINDOW_NONE;
    std::atomic<uint32_t> managerWindow{XCB_WINDOW_NONE};
    xcb_atom_t managerSelection = XCB_ATOM_NONE;
    xcb_atom_t saveTargets = XCB_ATOM_NONE;
    xcb_atom_t targetsAtom = XCB_ATOM_NONE;
    xcb_atom_t clipboardAtom = XCB_ATOM_NONE;
    // Set before the watcher starts; called on the watcher's thread.
    std::function<void(const Pasteboard::Change&)> notify;

    // What this program wrote last, so its own contents are answered from memory: read through the server, they
    // would need the main thread, which may be the very thread asking.
    std::mutex ownMutex;
    QList<PasteboardItem> ownItems;
    // The windows of Qt's connection, which owns what this program writes, share this base of resource ids.
    uint32_t ownIdBase = 0;
    uint32_t ownIdMask = 0;
    bool isOwnWindow(uint32_t window) const
    {
        return window != XCB_WINDOW_NONE && ownIdMask != 0 && (window & ~ownIdMask) == ownIdBase;
    }
    // The change count when this program last wrote. Until the watcher hears of that write, the owner it knows
    // is an older one, and a read of our own contents through the server would wait on the main thread.
    std::atomic<qint64> ownWriteCount{-1};
    bool ownNoticePending(qint64 count) const
    {
        return count == ownWriteCount.load() && QGuiApplication::instance() &&
               QThread::currentThread() == QGuiApplication::instance()->thread() &&
               QGuiApplication::clipboard()->ownsClipboard();
    }
    xcb_window_t serverOwner();

    // The reader: everything below is guarded by readMutex.
    std::mutex readMutex;
    xcb_connection_t* readConnection = nullptr;
    xcb_window_t readWindow = XCB_WINDOW_NONE;
    QHash<QByteArray, xcb_atom_t> atoms;
    std::shared_ptr<Snapshot> lastSnapshot;

    ~Impl();
    bool startWatcher();
    void stopWatcher();
    void announceManager();
    void answerManagerRequest(const xcb_selection_request_event_t& request);
    /// Handles the watcher's queued events.
    bool drainEvents();

    bool ensureReader();
    void dropReader();
    xcb_atom_t atom(const QByteArray& name);
    QList<QByteArray> atomNames(const QList<xcb_atom_t>& list);
    xcb_generic_event_t* waitFor(Clock::time_point deadline, const std::function<bool(xcb_generic_event_t*)>& wanted);
    Transfer transfer(const QByteArray& target, qint64 snapshotCount);

    Pasteboard::Contents contents();
    std::optional<QByteArray> read(Snapshot& snapshot, const X11TargetTable::Source& source);
};

X11Pasteboard::Impl::~Impl()
{
    stopWatcher();
    if (watchConnection)
        xcb_disconnect(watchConnection);
    dropReader();
}

void X11Pasteboard::Impl::stopWatcher()
{
    watcher.stop();
}

void X11Pasteboard::Impl::announceManager()
{
    if (managerWindow.load() != XCB_WINDOW_NONE || managerSelection == XCB_ATOM_NONE || !watcher.isRunning())
        return;
    // Another clipboard manager keeps the role it has.
    XcbReply<xcb_get_selection_owner_reply_t> current(xcb_get_selection_owner_reply(
        watchConnection, xcb_get_selection_owner(watchConnection, managerSelection), nullptr));
    if (!current || current->owner != XCB_WINDOW_NONE)
        return;
    const xcb_window_t window = xcb_generate_id(watchConnection);
    xcb_create_window(watchConnection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    managerWindow = window;
    xcb_set_selection_owner(watchConnection, window, managerSelection, XCB_CURRENT_TIME);
    xcb_flush(watchConnection);
}

void X11Pasteboard::Impl::answerManagerRequest(const xcb_selection_request_event_t& request)
{
    xcb_selection_notify_event_t answer{};
    answer.response_type = XCB_SELECTION_NOTIFY;
    answer.time = request.time;
    answer.requestor = request.requestor;
    answer.selection = request.selection;
    answer.target = request.target;
    answer.property = XCB_ATOM_NONE;
    if (request.owner == managerWindow.load() && request.selection == managerSelection) {
        const xcb_atom_t property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        if (request.target == targetsAtom) {
            const std::array<xcb_atom_t, 2> offered = {targetsAtom, saveTargets};
            xcb_change_property(watchConnection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                offered.size(), offered.data());
            answer.property = property;
        } else if (request.target == saveTargets) {
            // Saved already: every copy is read when it comes. An empty answer says it is done.
            xcb_change_property(watchConnection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                                0, nullptr);
            answer.property = property;
        }
    }
    xcb_send_event(watchConnection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&answer));
    xcb_flush(watchConnection);
}

bool X11Pasteboard::Impl::startWatcher()
{
    const Xcb::Opened opened = Xcb::open();
    watchConnection = opened.connection;
    root = opened.root;
    if (root == XCB_WINDOW_NONE)
        return false;
    managerSelection = internAtom(watchConnection, "CLIPBOARD_MANAGER");
    saveTargets = internAtom(watchConnection, "SAVE_TARGETS");
    targetsAtom = internAtom(watchConnection, "TARGETS");
    clipboardAtom = internAtom(watchConnection, "CLIPBOARD");

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(watchConnection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return true; // reads still work; the count just never moves
    XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        watchConnection, xcb_xfixes_query_version(watchConnection, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
    if (!version)
        return true;
    xcb_xfixes_select_selection_input(watchConnection, root, internAtom(watchConnection, "CLIPBOARD"),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(watchConnection);

    watcher.start(watchConnection, [this] { return drainEvents(); });
    return true;
}

bool X11Pasteboard::Impl::drainEvents()
{
    const uint8_t selectionNotify =
        xcb_get_extension_data(watchConnection, &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    while (xcb_generic_event_t* generic = xcb_poll_for_event(watchConnection)) {
        if ((generic->response_type & 0x7f) == selectionNotify) {
            const auto* event = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(generic);
            const bool left = event->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
            const bool gone = left || event->owner == XCB_WINDOW_NONE;
            // A vanished owner leaves no time to bind later reads to.
            ownerTime = gone ? uint32_t(XCB_CURRENT_TIME) : event->selection_timestamp;
            owner = gone ? uint32_t(XCB_WINDOW_NONE) : event->owner;
            const qint64 count = ++changeCount;
            if (notify)
                notify({count, gone, left});
        } else if ((generic->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
            answerManagerRequest(*reinterpret_cast<xcb_selection_request_event_t*>(generic));
        }
        std::free(generic);
    }
    return false;
}

bool X11Pasteboard::Impl::ensureReader()
{
    if (readConnection)
        return true;
    const Xcb::Opened opened = Xcb::open();
    xcb_connection_t* connection = opened.connection;
    if (opened.root == XCB_WINDOW_NONE) {
        xcb_disconnect(connection);
        return false;
    }
    readConnection = connection;
    readWindow = xcb_generate_id(connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, readWindow, opened.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &eventMask);
    return true;
}

void X11Pasteboard::Impl::dropReader()
{
    // A fresh connection next time: late answers of a stalled owner then go to a window that no longer exists.
    if (readConnection)
        xcb_disconnect(readConnection);
    readConnection = nullptr;
    readWindow = XCB_WINDOW_NONE;
    atoms.clear();
}

xcb_atom_t X11Pasteboard::Impl::atom(const QByteArray& name)
{
    if (auto found = atoms.constFind(name); found != atoms.cend())
        return *found;
    const xcb_atom_t value = internAtom(readConnection, name);
    if (value != XCB_ATOM_NONE)
        atoms.insert(name, value);
    return value;
}

QList<QByteArray> X11Pasteboard::Impl::atomNames(const QList<xcb_atom_t>& list)
{
    QList<xcb_get_atom_name_cookie_t> cookies;
    cookies.reserve(list.size());
    for (xcb_atom_t value : list)
        cookies.append(xcb_get_atom_name(readConnection, value));
    QList<QByteArray> names;
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(readConnection, cookies[i], nullptr));
        if (!reply)
            continue;
        QByteArray name(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
        atoms.insert(name, list[i]);
        names.append(std::move(name));
    }
    return names;
}

xcb_generic_event_t* X11Pasteboard::Impl::waitFor(Clock::time_point deadline,
                                                  const std::function<bool(xcb_generic_event_t*)>& wanted)
{
    pollfd fd{xcb_get_file_descriptor(readConnection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(readConnection)) {
            if (wanted(event))
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(readConnection))
            return nullptr;
        const int left = remainingMilliseconds(deadline);
        if (left == 0)
            return nullptr;
        if (::poll(&fd, 1, left) < 0 && errno != EINTR)
            return nullptr;
    }
}

Transfer X11Pasteboard::Impl::transfer(const QByteArray& target, qint64 snapshotCount)
{
    const xcb_atom_t selection = atom("CLIPBOARD");
    const xcb_atom_t targetAtom = atom(target);
    const xcb_atom_t property = atom(transferProperty);
    const xcb_atom_t incremental = atom("INCR");
    if (targetAtom == XCB_ATOM_NONE || property == XCB_ATOM_NONE)
        return {Outcome::stalled, {}, XCB_ATOM_NONE};
    const qint64 sizeLimit = itemSizeLimit.load();
    // One deadline for the whole read: an owner that drips its chunks slowly cannot hold the poll for long.
    const Clock::time_point readDeadline = Clock::now() + transferLimit;
    const auto nextDeadline = [&] { return std::min(Clock::now() + timeLimit, readDeadline); };
    const auto endedEarly = [&] {
        if (changeCount.load() != snapshotCount)
            return Outcome::superseded;
        return Clock::now() >= readDeadline ? Outcome::overdue : Outcome::stalled;
    };

    xcb_delete_property(readConnection, readWindow, property);
    xcb_convert_selection(readConnection, readWindow, selection, targetAtom, property, ownerTime.load());
    xcb_flush(readConnection);

    XcbReply<xcb_generic_event_t> answer(waitFor(nextDeadline(), [&](xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
        return notify->requestor == readWindow && notify->selection == selection && notify->target == targetAtom;
    }));
    if (!answer)
        return {endedEarly(), {}, XCB_ATOM_NONE};
    if (reinterpret_cast<xcb_selection_notify_event_t*>(answer.get())->property == XCB_ATOM_NONE)
        return {Outcome::refused, {}, XCB_ATOM_NONE};

    const auto getProperty = [&](bool remove, uint32_t words) {
        return XcbReply<xcb_get_property_reply_t>(xcb_get_property_reply(
            readConnection,
            xcb_get_property(readConnection, remove, readWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
            nullptr));
    };
    // Its size first, so that an answer beyond the limit is never copied out of the server.
    XcbReply<xcb_get_property_reply_t> head = getProperty(false, 0);
    if (!head)
        return {Outcome::stalled, {}, XCB_ATOM_NONE};
    if (head->type != incremental && qint64(head->bytes_after) > sizeLimit)
        return {Outcome::tooLarge, {}, XCB_ATOM_NONE, qint64(head->bytes_after)};
    XcbReply<xcb_get_property_reply_t> reply = getProperty(true, UINT32_MAX / 4);
    if (!reply)
        return {Outcome::stalled, {}, XCB_ATOM_NONE};
    Transfer result{Outcome::answered, {}, reply->type};
    if (reply->type != incremental) {
        result.bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                  xcb_get_property_value_length(reply.get()));
        return result;
    }

    // Incremental transfer: its announced size is a lower bound, which says early whether it can fit.
    qint64 announced = 0;
    if (xcb_get_property_value_length(reply.get()) >= 4)
        announced = *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    if (announced > sizeLimit)
        return {Outcome::tooLarge, {}, XCB_ATOM_NONE, announced};
    result.bytes.reserve(announced);
    // Deleting the property asked for the first chunk; an empty chunk ends it.
    xcb_flush(readConnection);
    for (;;) {
        XcbReply<xcb_generic_event_t> chunk(waitFor(nextDeadline(), [&](xcb_generic_event_t* event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            return notify->window == readWindow && notify->atom == property && notify->state == XCB_PROPERTY_NEW_VALUE;
        }));
        if (!chunk)
            return {endedEarly(), {}, XCB_ATOM_NONE};
        if (changeCount.load() != snapshotCount)
            return {Outcome::superseded, {}, XCB_ATOM_NONE};
        XcbReply<xcb_get_property_reply_t> part = getProperty(true, UINT32_MAX / 4);
        if (!part)
            return {Outcome::stalled, {}, XCB_ATOM_NONE};
        const int length = xcb_get_property_value_length(part.get());
        if (length == 0)
            break;
        if (result.bytes.size() + length > sizeLimit)
            return {Outcome::tooLarge, {}, XCB_ATOM_NONE, result.bytes.size() + length};
        result.type = part->type;
        result.bytes.append(static_cast<const char*>(xcb_get_property_value(part.get())), length);
        xcb_flush(readConnection);
    }
    return result;
}

xcb_window_t X11Pasteboard::Impl::serverOwner()
{
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        watchConnection, xcb_get_selection_owner(watchConnection, clipboardAtom), nullptr));
    return reply ? reply->owner : xcb_window_t(owner.load());
}

std::optional<QByteArray> X11Pasteboard::Impl::read(Snapshot& snapshot, const X11TargetTable::Source& source)
{
    // A snapshot of an owner that has been replaced, or that stopped answering, reads nothing more.
    if (snapshot.stalled || snapshot.changeCount != changeCount.load() || !ensureReader())
        return std::nullopt;
    Transfer answer = transfer(source.target, snapshot.changeCount);
    switch (answer.outcome) {
    case Outcome::answered:
        break;
    case Outcome::refused:
        return std::nullopt;
    case Outcome::tooLarge:
        qCWarning(Log::pasteboard) << "Skipped the clipboard's" << source.target << "data of at least" << answer.size
                                   << "bytes, more than the limit of" << itemSizeLimit.load();
        dropReader(); // the owner's further chunks then go nowhere
        return std::nullopt;
    case Outcome::stalled:
    case Outcome::overdue:
        qCWarning(Log::pasteboard) << "The clipboard's owner did not hand over its" << source.target << "data in time";
        [[fallthrough]];
    case Outcome::superseded:
        // Nothing more is read from this owner: its answers would come as late, or no longer count.
        snapshot.stalled = true;
        dropReader();
        return std::nullopt;
    }
    if (source.encoding == X11TargetTable::Encoding::latin1)
        return QString::fromLatin1(answer.bytes).toUtf8();
    // Owners do hand out text that is not UTF-8; its broken sequences become replacement characters rather
    // than costing the whole copy.
    if (source.type == PasteboardType::string() && !QUtf8StringView(answer.bytes).isValidUtf8())
        return QString::fromUtf8(answer.bytes).toUtf8();
    return std::move(answer.bytes);
}

Pasteboard::Contents X11Pasteboard::Impl::contents()
{
    const qint64 count = changeCount.load();
    if (isOwnWindow(owner.load()) || ownNoticePending(count)) {
        std::lock_guard lock(ownMutex);
        return {count, ownItems};
    }
    std::lock_guard lock(readMutex);
    if (lastSnapshot && lastSnapshot->changeCount == count)
        return {count, lastSnapshot->items};
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->changeCount = count;
    lastSnapshot = snapshot;
    if (!ensureReader())
        return {count, {}};

    const std::optional<QByteArray> offered = read(*snapshot, {PasteboardType(), "TARGETS"});
    if (!offered) {
        // No owner, or one that refused, answers at once: ask again next time. A stalled one stays cached.
        if (!snapshot->stalled)
            lastSnapshot.reset();
        return {count, {}};
    }
    QList<xcb_atom_t> offeredAtoms;
    for (qsizetype at = 0; at + 4 <= offered->size(); at += 4) {
        uint32_t value = 0;
        std::memcpy(&value, offered->constData() + at, 4);
        offeredAtoms.append(value);
    }
    QList<X11TargetTable::Source> sources = X11TargetTable::sources(atomNames(offeredAtoms));

    // The hint and the URI list mean different types depending on what they hold.
    QList<QByteArray> fileUris;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        X11TargetTable::Source& source = sources[i];
        if (source.target == X11TargetTable::passwordManagerHint()) {
            // A hint the owner lists but will not hand over may hide a secret as well as not: it counts as one.
            const std::optional<QByteArray> hint = read(*snapshot, source);
            if (!hint || X11TargetTable::isSecretHint(*hint))
                source.type = PasteboardType::concealed();
        } else if (source.target == X11TargetTable::uriList()) {
            fileUris = X11TargetTable::fileUris(read(*snapshot, source).value_or(QByteArray()));
            if (!fileUris.isEmpty())
                source.type = PasteboardType::fileUrl();
        }
    }
    if (snapshot->stalled)
        return {count, {}};

    QList<PasteboardType> types;
    QHash<PasteboardType, X11TargetTable::Source> sourceOf;
    for (const X11TargetTable::Source& source : std::as_const(sources)) {
        if (types.contains(source.type))
            continue;
        types.append(source.type);
        sourceOf.insert(source.type, source);
    }

    std::weak_ptr<Impl> weakSelf = weak_from_this();
    std::weak_ptr<Snapshot> weakSnapshot = snapshot;
    const QByteArray firstUri = fileUris.value(0);
    auto provider = [weakSelf, weakSnapshot, sourceOf, firstUri](const PasteboardType& type) {
        if (type == PasteboardType::fileUrl() && !firstUri.isEmpty())
            return std::optional<QByteArray>(firstUri);
        std::shared_ptr<Impl> self = weakSelf.lock();
        std::shared_ptr<Snapshot> owner = weakSnapshot.lock();
        const auto found = sourceOf.constFind(type);
        if (!self || !owner || found == sourceOf.cend())
            return std::optional<QByteArray>();
        std::lock_guard lock(self->readMutex);
        return self->read(*owner, *found);
    };

    QList<PasteboardItem> items;
    if (!types.isEmpty())
        items.append(PasteboardItem(types, provider));
    for (qsizetype i = 1; i < fileUris.size(); ++i)
        items.append(PasteboardItem::withData({{PasteboardType::fileUrl(), fileUris[i]}}));
    snapshot->items = items;
    return {count, std::move(items)};
}

X11Pasteboard::X11Pasteboard(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

X11Pasteboard::~X11Pasteboard()
{
    // A reader on another thread may keep the rest alive a moment longer; the watcher calls into this object.
    m_impl->stopWatcher();
}

std::unique_ptr<X11Pasteboard> X11Pasteboard::open(std::chrono::milliseconds timeLimit,
                                                   std::chrono::milliseconds transferLimit)
{
    auto impl = std::make_shared<Impl>();
    impl->timeLimit = timeLimit;
    impl->transferLimit = std::max(timeLimit, transferLimit);
    std::unique_ptr<X11Pasteboard> pasteboard(new X11Pasteboard(impl));
    impl->notify = [self = pasteboard.get()](const Change& change) { self->notifyChanged(change); };
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* own = x11->connection()) {
            impl->ownIdBase = xcb_get_setup(own)->resource_id_base;
            impl->ownIdMask = xcb_get_setup(own)->resource_id_mask;
        }
    }
    if (!impl->startWatcher())
        return nullptr;
    return pasteboard;
}

void X11Pasteboard::announceClipboardManager()
{
    m_impl->announceManager();
}

void X11Pasteboard::setItemSizeLimit(qint64 bytes)
{
    m_impl->itemSizeLimit = bytes;
}

quint32 X11Pasteboard::ownerWindow() const
{
    return m_impl->owner.load();
}

qint64 X11Pasteboard::changeCount() const
{
    return m_impl->changeCount.load();
}

QList<PasteboardItem> X11Pasteboard::items()
{
    return m_impl->contents().items;
}

Pasteboard::Contents X11Pasteboard::contents()
{
    return m_impl->contents();
}

void X11Pasteboard::write(QList<PasteboardItem> items)
{
    Q_ASSERT(QGuiApplication::instance() && QGuiApplication::instance()->thread() == QThread::currentThread());
    // One call: Qt takes the selection with the new data in place of the old, with no empty owner between.
    QClipboard* clipboard = QGuiApplication::clipboard();
    {
        std::lock_guard lock(m_impl->ownMutex);
        m_impl->ownItems = items;
    }
    m_impl->ownWriteCount = m_impl->changeCount.load();
    // The primary selection too: terminals paste it with Shift+Insert, and every program with the middle button.
    if (clipboard->supportsSelection())
        clipboard->setMimeData(new PasteboardMimeData(items), QClipboard::Selection);
    clipboard->setMimeData(new PasteboardMimeData(std::move(items)), QClipboard::Clipboard);
}

bool X11Pasteboard::takeOver(QList<PasteboardItem> items, qint64 count)
{
    // Asked of the server now, not taken from the last event: an owner whose event is still on its way keeps
    // its contents.
    if (m_impl->changeCount.load() != count || m_impl->serverOwner() != XCB_WINDOW_NONE)
        return false;
    write(std::move(items));
    return m_impl->isOwnWindow(m_impl->serverOwner());
}

bool X11Pasteboard::clearContents()
{
    std::lock_guard lock(m_impl->readMutex);
    if (!m_impl->ensureReader())
        return false;
    xcb_connection_t* connection = m_impl->readConnection;
    const xcb_atom_t clipboard = m_impl->atom("CLIPBOARD");
    // The server's own time: any owner's stamp is older, so the request cannot be refused as stale.
    xcb_set_selection_owner(connection, XCB_WINDOW_NONE, clipboard, XCB_CURRENT_TIME);
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr));
    return owner && owner->owner == XCB_WINDOW_NONE;
}

void X11Pasteboard::writeObject(PasteboardItem item)
{
    QList<PasteboardItem> items;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsClipboard()) {
        if (const auto* own = qobject_cast<const PasteboardMimeData*>(clipboard->mimeData(QClipboard::Clipboard)))
            items = own->items();
    }
    items.append(std::move(item));
    write(std::move(items));
}

} // namespace Platform
