/*
 * Asks the X server about windows, focus and stacking over the connection Qt already holds, and
 * moves or re-announces the keyboard focus. The queries send a request and wait for its reply, so
 * what they return may be out of date by the time the caller acts on it. Window manager facts come
 * from list properties on the root window, with plain X queries standing in for stacking and focus
 * when there are none. Without an X11 connection the functions return unknown, nothing, empty or
 * false, or do nothing.
 */
#include "platform/display_windows.h"

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tavro {

namespace {

// Null before the application object exists or when Qt runs on another platform. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* connection()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename T> using reply_ptr = std::unique_ptr<T, decltype(&std::free)>;

// The xcb library allocates replies with malloc and leaves freeing to the caller. A null reply may
// be wrapped too, since unique_ptr skips its deleter then.
template <typename T> reply_ptr<T> owned(T* reply)
{
    return reply_ptr<T>(reply, &std::free);
}

xcb_window_t root_window(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 1 asks for the atom only if it already exists, so a name no client has used gives
    // XCB_ATOM_NONE instead of being created on the server.
    const auto reply = owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The windows a list property of the root window names; empty without the property.
std::vector<xcb_window_t> root_window_list(xcb_connection_t* c, const char* name)
{
    const xcb_atom_t property = atom(c, name);
    if (property == XCB_ATOM_NONE)
        return {};
    // The length limit counts 32-bit units, so at most 4096 windows are read.
    const auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root_window(c), property, XCB_ATOM_WINDOW, 0, 4096), nullptr));
    // A property that is not set comes back as a reply with format 0, not as an error.
    if (!reply || reply->format != 32)
        return {};
    const auto* first = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes and a window id takes four: 12 bytes make 3 windows.
    return {first, first + xcb_get_property_value_length(reply.get()) / 4};
}

// The client window that holds a window, as the window manager lists its clients; none for a
// window of the window manager's own (where it parks the focus when no client has it).
xcb_window_t client_holding(xcb_connection_t* c, xcb_window_t window,
                            const std::vector<xcb_window_t>& clients)
{
    const xcb_window_t root = root_window(c);
    // Climbs from the window towards the root, since focus may sit on a child nested inside the
    // client. If 30 has the focus, its parent is 20 and 20 is a listed client, the result is 20.
    // Each step up waits for the server, and the depth limit bounds that.
    for (int depth = 0; window != XCB_NONE && window != root && depth < 32; ++depth) {
        if (std::find(clients.begin(), clients.end(), window) != clients.end())
            return window;
        const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree)
            break;
        window = tree->parent;
    }
    return XCB_NONE;
}

} // namespace

bool display_answers()
{
    return connection() != nullptr;
}

display_window_state window_state_on_display(quintptr window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return display_window_state::unknown;
    xcb_generic_error_t* error = nullptr;
    const auto attributes = owned(xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), &error));
    if (error) {
        // Only a bad-window error proves the window no longer exists; other errors leave its state
        // unknown.
        const bool gone = error->error_code == XCB_WINDOW;
        std::free(error);
        return gone ? display_window_state::gone : display_window_state::unknown;
    }
    if (!attributes)
        return display_window_state::unknown;
    // Viewable means that the window and all its ancestors are mapped, so a mapped window inside
    // an unmapped parent counts as hidden.
    return attributes->map_state == XCB_MAP_STATE_VIEWABLE ? display_window_state::viewable
                                                           : display_window_state::hidden;
}

std::optional<QRect> window_rect_on_display(quintptr window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates instead.
    const auto at = owned(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root_window(c), 0, 0), nullptr));
    if (!at)
        return std::nullopt;
    return QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);
}

std::optional<quintptr> keyboard_focus_on_display()
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto focus = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus)
        return std::nullopt;
    // Zero means the server answered and no particular window has the focus; an empty optional
    // means it could not be asked.
    if (focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root_window(c))
        return quintptr(0);
    if (window_manager_on_display())
        return quintptr(client_holding(c, focus->focus, root_window_list(c, "_NET_CLIENT_LIST")));
    return quintptr(focus->focus);
}

void give_keyboard_focus_on_display(quintptr window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return;
    // Checked, so that a window destroyed meanwhile costs an error reply, not a warning.
    const auto cookie = xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT,
                                                    static_cast<xcb_window_t>(window), XCB_CURRENT_TIME);
    // Waits until the server has handled the request. The result is null on success, which free
    // accepts.
    std::free(xcb_request_check(c, cookie));
}

void renew_keyboard_focus_on_display(quintptr window)
{
    xcb_connection_t* c = connection();
    if (!c || window == 0)
        return;
    // The display sends no word of a focus the window has already; the word it would send, sent
    // to the window itself, reaches the toolkit as the display's own.
    xcb_focus_in_event_t word{};
    word.response_type = XCB_FOCUS_IN;
    word.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    word.event = static_cast<xcb_window_t>(window);
    word.mode = XCB_NOTIFY_MODE_NORMAL;
    xcb_send_event(c, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_FOCUS_CHANGE,
                   reinterpret_cast<const char*>(&word));
    // No reply is awaited here, so without the flush the event could stay in the output buffer.
    xcb_flush(c);
}

std::vector<quintptr> stacking_on_display()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    std::vector<xcb_window_t> order = root_window_list(c, "_NET_CLIENT_LIST_STACKING");
    // Falls back to the root's direct children, which the server also lists bottom to top; these
    // can include unmapped windows.
    if (order.empty()) {
        const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root_window(c)), nullptr));
        if (tree) {
            const xcb_window_t* first = xcb_query_tree_children(tree.get());
            order.assign(first, first + xcb_query_tree_children_length(tree.get()));
        }
    }
    return {order.begin(), order.end()};
}

bool window_manager_on_display()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    return !root_window_list(c, "_NET_SUPPORTING_WM_CHECK").empty();
}

} // namespace tavro
