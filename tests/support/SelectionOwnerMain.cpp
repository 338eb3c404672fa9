// SPDX-License-Identifier: GPL-3.0-or-later
// A CLIPBOARD owner for X11 tests, doing what xclip cannot: several targets, targets it lists but refuses, an
// incremental transfer that drips, a window that names its program or leaves that to a client leader, bursts of
// new owners, and leaving while it owns. It prints "ready" once it owns the selection.
//
//   -t TARGET VALUE   offer VALUE under TARGET ("@path" reads VALUE from a file)
//   -r TARGET         list TARGET but refuse to convert it
//   --drip MS         send every answer incrementally, one chunk of --chunk bytes (default 4096) every MS
//   --class I,C       WM_CLASS of the owner window      --pid   _NET_WM_PID on it
//   --leader I,C      a client leader window with this WM_CLASS and _NET_WM_PID, named by the owner window
//   --group I,C       the same as the owner window's group leader (WM_HINTS)
//   --transient I,C   the same as the window the owner window is transient for
//   --flip N US       take the selection N times, US microseconds apart, the text of each "flip-i", the last
//                     "flip-last"
//   --exit-after MS   leave MS milliseconds after owning, without giving the selection up; before leaving, ask a
//                     clipboard manager to save the contents (SAVE_TARGETS) and print "saved" or "not saved"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace
{

xcb_connection_t* connection = nullptr;
xcb_window_t window = 0;

xcb_atom_t atom(const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

void setText(xcb_window_t target, xcb_atom_t property, const std::string& value)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, property, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(value.size()), value.data());
}

void setClass(xcb_window_t target, const std::string& instanceAndClass)
{
    const size_t comma = instanceAndClass.find(',');
    std::string value = instanceAndClass.substr(0, comma) + '\0' +
                        (comma == std::string::npos ? "" : instanceAndClass.substr(comma + 1));
    value.push_back('\0');
    setText(target, XCB_ATOM_WM_CLASS, value);
}

void setPid(xcb_window_t target)
{
    const uint32_t pid = static_cast<uint32_t>(getpid());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
}

/// Waits up to `ms` for the requestor to delete `property`; false when it did not.
bool awaitDeletion(xcb_window_t requestor, xcb_atom_t property, int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // A requestor that gave up and went away ends the transfer.
            if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
                reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == requestor) {
                std::free(event);
                return false;
            }
            const bool deleted = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                                 reinterpret_cast<xcb_property_notify_event_t*>(event)->window == requestor &&
                                 reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property &&
                                 reinterpret_cast<xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_DELETE;
            std::free(event);
            if (deleted)
                return true;
        }
        poll(&fd, 1, 50);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> offers;
    std::set<std::string> refused;
    int dripMs = -1;
    size_t chunk = 4096;
    std::string windowClass;
    std::string leaderClass;
    std::string groupClass;
    std::string transientClass;
    bool pid = false;
    int flips = 0;
    int flipMicroseconds = 0;
    int exitAfterMs = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (arg == "-t") {
            std::string target = next();
            std::string value = next();
            if (!value.empty() && value[0] == '@') {
                std::ifstream in(value.substr(1), std::ios::binary);
                value.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            offers.emplace_back(target, value);
        } else if (arg == "-r") {
            refused.insert(next());
        } else if (arg == "--drip") {
            dripMs = std::atoi(next().c_str());
        } else if (arg == "--chunk") {
            chunk = std::strtoul(next().c_str(), nullptr, 10);
        } else if (arg == "--class") {
            windowClass = next();
        } else if (arg == "--leader") {
            leaderClass = next();
        } else if (arg == "--group") {
            groupClass = next();
        } else if (arg == "--transient") {
            transientClass = next();
        } else if (arg == "--pid") {
            pid = true;
        } else if (arg == "--flip") {
            flips = std::atoi(next().c_str());
            flipMicroseconds = std::atoi(next().c_str());
        } else if (arg == "--exit-after") {
            exitAfterMs = std::atoi(next().c_str());
        }
    }

    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    window = xcb_generate_id(connection);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    if (!windowClass.empty())
        setClass(window, windowClass);
    if (pid)
        setPid(window);
    const auto namedWindow = [&](const std::string& instanceAndClass) {
        const xcb_window_t named = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, named, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        setClass(named, instanceAndClass);
        setPid(named);
        return named;
    };
    if (!leaderClass.empty()) {
        const xcb_window_t leader = namedWindow(leaderClass);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("WM_CLIENT_LEADER"), XCB_ATOM_WINDOW, 32, 1,
                            &leader);
    }
    if (!groupClass.empty()) {
        // Only the window group field is set: flags, then eight fields, the last the group.
        std::vector<uint32_t> hints(9, 0);
        hints[0] = 1u << 6;
        hints[8] = namedWindow(groupClass);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            hints.data());
    }
    if (!transientClass.empty()) {
        const xcb_window_t parent = namedWindow(transientClass);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32,
                            1, &parent);
    }

    // A server time to own the selection with: the one of a property change of our own.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(connection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (found)
            break;
    }

    const xcb_atom_t clipboard = atom("CLIPBOARD");
    const xcb_atom_t targets = atom("TARGETS");
    const xcb_atom_t timestamp = atom("TIMESTAMP");
    const xcb_atom_t incremental = atom("INCR");
    std::map<xcb_atom_t, std::string> values;
    std::vector<xcb_atom_t> listed = {targets, timestamp};
    for (const auto& [target, value] : offers) {
        values[atom(target)] = value;
        listed.push_back(atom(target));
    }
    for (const std::string& target : refused)
        listed.push_back(atom(target));

    const xcb_atom_t utf8 = atom("UTF8_STRING");
    for (int i = 0; i < flips; ++i) {
        values[utf8] = i + 1 == flips ? "flip-last" : "flip-" + std::to_string(i);
        xcb_set_selection_owner(connection, window, clipboard, time);
        xcb_flush(connection);
        // Answer what comes meanwhile, as a busy owner would not: readers of a flipped owner get nothing.
        std::this_thread::sleep_for(std::chrono::microseconds(flipMicroseconds));
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        ++time;
    }
    if (std::find(listed.begin(), listed.end(), utf8) == listed.end() && flips > 0)
        listed.push_back(utf8);
    xcb_set_selection_owner(connection, window, clipboard, time);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        if (exitAfterMs >= 0 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(exitAfterMs)) {
            // As toolkits do when their program quits: the manager says when it has saved the contents.
            const xcb_atom_t property = atom("CLIPNEST_SAVED");
            xcb_convert_selection(connection, window, atom("CLIPBOARD_MANAGER"), atom("SAVE_TARGETS"), property, time);
            xcb_flush(connection);
            bool saved = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (std::chrono::steady_clock::now() < deadline) {
                xcb_generic_event_t* event = xcb_poll_for_event(connection);
                if (!event) {
                    poll(&fd, 1, 20);
                    continue;
                }
                const bool answered = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
                if (answered)
                    saved = reinterpret_cast<xcb_selection_notify_event_t*>(event)->property != XCB_ATOM_NONE;
                std::free(event);
                if (answered)
                    break;
            }
            std::printf(saved ? "saved\n" : "not saved\n");
            std::fflush(stdout);
            return 0; // the server sees the client go while it still owns
        }
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                return 1;
            poll(&fd, 1, 20);
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            std::free(event);
            return 0;
        }
        if (type != XCB_SELECTION_REQUEST) {
            std::free(event);
            continue;
        }
        const auto request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
        std::free(event);
        xcb_selection_notify_event_t answer{};
        answer.response_type = XCB_SELECTION_NOTIFY;
        answer.time = request.time;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.property = request.property;
        bool drip = false;
        if (request.target == targets) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM,
                                32, static_cast<uint32_t>(listed.size()), listed.data());
        } else if (request.target == timestamp) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                XCB_ATOM_INTEGER, 32, 1, &time);
        } else if (auto found = values.find(request.target); found != values.end()) {
            if (dripMs >= 0) {
                const uint32_t size = static_cast<uint32_t>(found->second.size());
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &events);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, incremental,
                                    32, 1, &size);
                drip = true;
            } else {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                                    request.target, 8, static_cast<uint32_t>(found->second.size()),
                                    found->second.data());
            }
        } else {
            answer.property = XCB_ATOM_NONE;
        }
        xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&answer));
        xcb_flush(connection);
        if (!drip)
            continue;
        const std::string& value = values[request.target];
        for (size_t at = 0;; at += chunk) {
            if (!awaitDeletion(request.requestor, request.property, 10000))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(dripMs));
            const size_t length = at < value.size() ? std::min(chunk, value.size() - at) : 0;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, request.target,
                                8, static_cast<uint32_t>(length), value.data() + std::min(at, value.size()));
            xcb_flush(connection);
            if (length == 0)
                break;
        }
    }
}
