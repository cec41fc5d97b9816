/*
 * Lets tests act on real X windows through the xcb connection Qt already holds. Requests go out as
 * client messages, mostly to the root window, where the window manager picks them up. Sending one
 * proves nothing, so the functions that report an outcome poll window properties or Qt's own
 * visibility with QTest::qWaitFor, which keeps events flowing meanwhile. Without an X11 connection
 * the public functions give false or an empty result, or do nothing.
 */
#include "tests/support/window_manager.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <qguiapplication_platform.h>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace tavro::test {

namespace {

// Null without an application or on a platform other than X11, which the callers test for. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t* connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t root_window(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// The 0 has the server create a name it does not know yet, so XCB_ATOM_NONE comes back only when
// the request itself fails. xcb replies are allocated with malloc, hence std::free as the deleter
// here and below.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first number of a window's property, if it has one.
std::optional<std::uint32_t> property_value(xcb_connection_t* c, xcb_window_t window, const char* name)
{
    // Offset 0 and length 1 count 32-bit units, so one number is fetched; the first 0 leaves the
    // property in place.
    const auto cookie = xcb_get_property(c, 0, window, atom(c, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    // A property that is not set comes back with format 0 and ends here too. The value length is
    // in bytes, so 4 is one whole number.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

// A 32-bit client message about a window, sent to the given destination with the given mask.
void send_client_message(xcb_connection_t* c, const QWidget* window, const char* type, std::uint32_t first,
                         std::uint32_t second, xcb_window_t destination, std::uint32_t event_mask)
{
    // Zeroed first, as only two of the five data words are filled below.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom(c, type);
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    xcb_send_event(c, 0, destination, event_mask, reinterpret_cast<const char*>(&message));
    // xcb buffers what it sends; without the flush the message could still lie here while a caller
    // waits for its effect.
    xcb_flush(c);
}

// A request to the window manager about a window: a client message to the root window.
void ask_window_manager(const QWidget* window, const char* request, std::uint32_t first,
                        std::uint32_t second = 0)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // The window manager listens for substructure redirection on the root window, so this mask is
    // what brings the message to it.
    send_client_message(c, window, request, first, second, root_window(c),
                        XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

// The windows a list property of the root window names, in its order.
std::vector<xcb_window_t> window_list(xcb_connection_t* c, const char* name)
{
    const auto cookie =
        xcb_get_property(c, 0, root_window(c), atom(c, name), XCB_ATOM_WINDOW, 0, 4096);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are three windows. They are copied before the reply is
    // freed.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

// The root window's children from the bottom up: the windows themselves where no window
// manager frames them.
std::vector<xcb_window_t> root_children(xcb_connection_t* c)
{
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
        xcb_query_tree_reply(c, xcb_query_tree(c, root_window(c)), nullptr), &std::free);
    if (!reply)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(reply.get());
    // Unlike a property's length, this one already counts windows, so it is not divided.
    return {first, first + xcb_query_tree_children_length(reply.get())};
}

} // namespace

bool window_manager_runs()
{
    xcb_connection_t* c = connection();
    return c && property_value(c, root_window(c), "_NET_SUPPORTING_WM_CHECK").has_value();
}

bool managed_by_window_manager(const QWidget* window)
{
    constexpr std::uint32_t normal_state = 1;
    xcb_connection_t* c = connection();
    // An unset WM_STATE gives nullopt, which equals no number, so the wait goes on until the
    // window manager has set it.
    return c && QTest::qWaitFor([&] {
               return property_value(c, static_cast<xcb_window_t>(window->winId()), "WM_STATE") ==
                      normal_state;
           });
}

bool minimise_through_window_manager(const QWidget* window)
{
    constexpr std::uint32_t iconic_state = 3;
    xcb_connection_t* c = connection();
    const auto minimised = [&] {
        return property_value(c, static_cast<xcb_window_t>(window->winId()), "WM_STATE") == iconic_state;
    };
    // A request that comes while the window manager is busy with the window may go unanswered,
    // as a click on the button may: the user clicks again.
    for (int tries = 0; c && tries < 3; ++tries) {
        ask_window_manager(window, "WM_CHANGE_STATE", iconic_state);
        if (QTest::qWaitFor(minimised, 1000))
            return true;
    }
    return false;
}

bool close_through_window_manager(const QWidget* window)
{
    constexpr std::uint32_t from_a_pager = 2;
    if (!connection())
        return false;
    // This message carries the time first and the source second; _NET_ACTIVE_WINDOW below takes
    // them the other way round.
    ask_window_manager(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, from_a_pager);
    // A window that refuses the close stays visible, and the wait then runs out with false.
    return QTest::qWaitFor([window] { return !window->isVisible(); });
}

bool active_on_display(const QWidget* window)
{
    xcb_connection_t* c = connection();
    return c && QTest::qWaitFor([&] {
               return property_value(c, root_window(c), "_NET_ACTIVE_WINDOW") == window->winId();
           });
}

void activate_through_window_manager(const QWidget* window)
{
    constexpr std::uint32_t from_a_pager = 2;
    // Nothing is awaited here; active_on_display() tells when the request has taken effect.
    ask_window_manager(window, "_NET_ACTIVE_WINDOW", from_a_pager, XCB_CURRENT_TIME);
}

void put_on_bottom_layer(const QWidget* window)
{
    constexpr std::uint32_t add = 1;
    xcb_connection_t* c = connection();
    if (!c)
        return;
    ask_window_manager(window, "_NET_WM_STATE", add, atom(c, "_NET_WM_STATE_BELOW"));
}

void send_close_message(const QWidget* window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    // Sent to the window itself, past any window manager. With an empty event mask the X server
    // delivers it to the client that created the window.
    send_client_message(c, window, "WM_PROTOCOLS", atom(c, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME,
                        static_cast<xcb_window_t>(window->winId()), XCB_EVENT_MASK_NO_EVENT);
}

bool act_on_display(const QStringList& xdotool_arguments)
{
    if (!connection())
        return false;
    // Ours first: xdotool's own connection must see the windows as they stand.
    xcb_flush(connection());
    // Blocks until xdotool ends. A failed start or a crash gives a negative code, so it counts as
    // false like a non-zero exit.
    return QProcess::execute(QStringLiteral("xdotool"), xdotool_arguments) == 0;
}

QImage screen_shot()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!connection() || !screen)
        return {};
    // Window 0 stands for the whole screen, other programs' windows included.
    return screen->grabWindow(0).toImage();
}

QList<QWidget*> stacked_windows()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const std::vector<xcb_window_t> order =
        window_manager_runs() ? window_list(c, "_NET_CLIENT_LIST_STACKING") : root_children(c);
    QList<QWidget*> windows;
    // Going by the display's order outside keeps the result bottom to top; ids of other programs
    // match nothing and drop out. internalWinId() is used because winId() would create a native
    // window where there is none.
    for (const xcb_window_t id : order)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->internalWinId() == id)
                windows.append(top);
    return windows;
}

} // namespace tavro::test
