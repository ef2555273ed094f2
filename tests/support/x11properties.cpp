/*
 * Reads window properties by blocking xcb round trips; atomNames() takes the raw values from
 * property() and asks the server for each name.
 */
#include "tests/support/x11properties.h"

#include "platform/x11connection.h"

#include <cstdlib>
#include <memory>

namespace x11 {

namespace {

// xcb allocates replies with malloc and leaves freeing them to the caller.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

std::vector<std::uint32_t> property(WId window, const char* name)
{
    xcb_connection_t* c = platform::x11Connection();
    if (!c)
        return {};
    const xcb_atom_t a = platform::x11Atom(c, name);
    if (a == XCB_ATOM_NONE)
        return {};
    // Offset and length count 32-bit units, so at most 1024 values come back and a longer property
    // is cut short.
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), a, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes give 3 values.
    return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

QStringList atomNames(WId window, const char* name)
{
    QStringList out;
    xcb_connection_t* c = platform::x11Connection();
    // Without a connection property() gives nothing, so the loop never uses a null c.
    for (std::uint32_t a : property(window, name)) {
        Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr),
                                               &std::free);
        if (reply)
            out << QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }
    return out;
}

}  // namespace x11
