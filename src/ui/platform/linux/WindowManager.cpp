#include "ui/platform/WindowManager.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// A window manager answers at once; this only bounds a wait for one that
// advertises the request but never answers.
constexpr int kAnswerWithinMs = 250;
constexpr unsigned long kPollEveryMs = 2;

template <class Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

ReplyPtr<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type, uint32_t length)
{
    return {xcb_get_property_reply(
                connection, xcb_get_property(connection, false, window, name, type, 0, length),
                nullptr),
            &std::free};
}

// Whether the running window manager says it answers `request`.
bool supports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t request)
{
    const auto supported =
        property(connection, root, atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (!supported || supported->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, request) != atoms + count;
}

// The X connection for a window not shown yet; none on other platforms
// (offscreen among them, which may also speak X11 on the side).
xcb_connection_t *connectionBeforeShow(const QWidget &widget)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || widget.isVisible())
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

} // namespace

void KeepOffTaskbar(QWidget &widget)
{
    xcb_connection_t *connection = connectionBeforeShow(widget);
    if (!connection)
        return;
    // The states a window starts with; Qt adds its own to them at the show.
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(widget.winId()),
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(std::size(states)), states);
    xcb_flush(connection);
}

QMargins FrameExtentsBeforeShow(QWidget &widget)
{
    xcb_connection_t *connection = connectionBeforeShow(widget);
    if (!connection)
        return {};
    // The native window, with the flags that decide its decoration.
    const auto window = xcb_window_t(widget.winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || !supports(connection, screen->root, request))
        return {};

    // The manager writes _NET_FRAME_EXTENTS on the unmapped window in answer.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connection);

    // Round trips on the connection only: no event of the program's own is
    // handled meanwhile.
    const QDeadlineTimer deadline(kAnswerWithinMs);
    do {
        const auto reply = property(connection, window, extents, XCB_ATOM_CARDINAL, 4);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 16) {
            const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
            // left, right, top, bottom in device pixels
            const qreal ratio = widget.devicePixelRatioF();
            return QMargins(qRound(v[0] / ratio), qRound(v[2] / ratio), qRound(v[1] / ratio),
                            qRound(v[3] / ratio));
        }
        QThread::msleep(kPollEveryMs);
    } while (!deadline.hasExpired());
    return {};
}
