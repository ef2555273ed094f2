#pragma once

#include <xcb/xcb.h>

namespace platform {

// Qt's own connection to the X server while the application runs on X11
// (the xcb platform), else nullptr.
xcb_connection_t* x11Connection();
// The atom called name on that connection, made if the server has none yet;
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t x11Atom(xcb_connection_t* c, const char* name);

}  // namespace platform
