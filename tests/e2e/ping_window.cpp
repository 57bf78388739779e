// ping-window WINDOW SECONDS: asks the program that owns the X window WINDOW
// whether it is alive, as window managers do (_NET_WM_PING), every 20 ms for
// SECONDS seconds, and prints the longest time it left a ping unanswered, in
// milliseconds.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>

using namespace std::chrono;

static xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    auto *reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

int main(int argc, char **argv)
{
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (argc != 3 || xcb_connection_has_error(x))
        return 2;
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const auto end = steady_clock::now() + milliseconds(long(std::atof(argv[2]) * 1000));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t protocols = atom(x, "WM_PROTOCOLS"), ping = atom(x, "_NET_WM_PING");
    // Answers go to the root window, for the window manager: listen there too.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    std::map<uint32_t, steady_clock::time_point> waiting; // by the ping's number
    steady_clock::duration longest{};
    for (uint32_t next = 1; steady_clock::now() < end && !xcb_connection_has_error(x); ++next) {
        xcb_client_message_event_t event{XCB_CLIENT_MESSAGE, 32, 0, window, protocols, {}};
        event.data.data32[0] = ping;
        event.data.data32[1] = next;
        event.data.data32[2] = window;
        xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char *>(&event));
        xcb_flush(x);
        const auto sent = waiting[next] = steady_clock::now();
        while (steady_clock::now() < sent + milliseconds(20)) {
            pollfd readable{xcb_get_file_descriptor(x), POLLIN, 0};
            poll(&readable, 1, 5);
            while (xcb_generic_event_t *got = xcb_poll_for_event(x)) {
                const auto *answer = reinterpret_cast<xcb_client_message_event_t *>(got);
                if ((got->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                    answer->type == protocols && answer->data.data32[0] == ping &&
                    waiting.count(answer->data.data32[1])) {
                    longest =
                        std::max(longest, steady_clock::now() - waiting[answer->data.data32[1]]);
                    waiting.erase(answer->data.data32[1]);
                }
                std::free(got);
            }
        }
    }
    for (const auto &[number, sent] : waiting) // never answered
        longest = std::max(longest, steady_clock::now() - sent);
    std::printf("%lld\n", (long long)duration_cast<milliseconds>(longest).count());
    return xcb_connection_has_error(x) ? 1 : 0;
}
