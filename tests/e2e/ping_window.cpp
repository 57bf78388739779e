// ping-window WINDOW SECONDS: asks the program that owns the X window WINDOW
// (a number) whether it is alive, as window managers do (_NET_WM_PING),
// every 20 ms for SECONDS seconds, and prints the longest time it left a ping
// unanswered, in milliseconds. Exit 1 when it cannot ask.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

long long msSince(Clock::time_point then)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - then).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ping-window WINDOW SECONDS\n");
        return 2;
    }
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const double seconds = std::atof(argv[2]);
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "ping-window: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t protocols = atom(x, "WM_PROTOCOLS"), ping = atom(x, "_NET_WM_PING");
    // Answers go to the root window, for the window manager; we listen there too.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);

    std::map<uint32_t, Clock::time_point> waiting; // by the ping's number
    long long longest = 0;
    const Clock::time_point start = Clock::now();
    Clock::time_point sent = start - std::chrono::seconds(1);
    uint32_t next = 1;
    while (msSince(start) < seconds * 1000) {
        if (msSince(sent) >= 20) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = next;
            event.data.data32[2] = window;
            xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char *>(&event));
            xcb_flush(x);
            sent = Clock::now();
            waiting[next++] = sent;
        }
        pollfd wait{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&wait, 1, 5);
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == protocols &&
                message->data.data32[0] == ping && message->window == root) {
                if (const auto it = waiting.find(message->data.data32[1]); it != waiting.end()) {
                    longest = std::max(longest, msSince(it->second));
                    waiting.erase(it);
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(x)) {
            std::fprintf(stderr, "ping-window: the display closed\n");
            return 1;
        }
    }
    for (const auto &[number, when] : waiting)
        longest = std::max(longest, msSince(when));
    std::printf("%lld\n", longest);
    xcb_disconnect(x);
    return 0;
}
