/*
 * Borrows the X connection that Qt holds and resolves atom names on it with a blocking round trip
 * to the server.
 */
#include "platform/x11connection.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

xcb_connection_t* x11Connection()
{
    // The offscreen platform offers the X11 interface too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* c, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    xcb_atom_t a = XCB_ATOM_NONE;
    if (reply)
        a = reply->atom;
    // The caller owns an xcb reply and must release it with free, which also accepts the null left
    // by a failed request.
    std::free(reply);
    return a;
}

}  // namespace platform
