// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/events/xinput/XInputModule.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace
{

// Reports raw mouse button presses from an X connection that the source owns and closes. The
// factory function opens the display, checks for XInput 2, selects the raw presses and hands over
// the display with the extension's opcode; drain() then uses that opcode to tell XInput events
// from others.
class XInputPressSource final : public Platform::XInputModule::PressSource
{
public:
    XInputPressSource(Display* display, int opcode) : m_display(display), m_opcode(opcode) {}
    ~XInputPressSource() override { XCloseDisplay(m_display); }
    XInputPressSource(const XInputPressSource&) = delete;
    XInputPressSource& operator=(const XInputPressSource&) = delete;

    int fileDescriptor() const override { return ConnectionNumber(m_display); }

    void drain(const std::function<void(int button)>& pressed) override
    {
        // XPending also counts events Xlib has already read into its queue, for which the
        // descriptor would not turn readable again, so the loop runs until none is left.
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                continue;
            const int button =
                cookie->evtype == XI_RawButtonPress ? static_cast<const XIRawEvent*>(cookie->data)->detail : 0;
            // The button was copied out first, because the event data is gone after this call.
            XFreeEventData(m_display, cookie);
            if (button != 0)
                pressed(button);
        }
    }

private:
    Display* m_display;
    int m_opcode;
};

} // namespace

extern "C" Platform::XInputModule::PressSource* clipnest_xinput_create_source()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2; // from 2.1 on, raw events arrive during other clients' grabs too
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return nullptr;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    // Raw events are delivered to root windows only, hence the selection on the root below.
    XIEventMask eventMask{XIAllMasterDevices, sizeof(bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &eventMask, 1);
    // Sends the selection now, as nothing here waits for a reply to it.
    XFlush(display);
    return new XInputPressSource(display, opcode);
}
