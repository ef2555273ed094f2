/*
 * Builds a five-word Motif hints property from a widget's flags and size limits and writes it to
 * the X server each time the widget is about to be shown. An event filter, owned by the window,
 * catches the show event and has the whole property replaced. Without an X11 connection the filter
 * stays installed, but each write returns early.
 */
#include "platform/windowmanagerhints.h"

#include "platform/x11connection.h"

#include <QEvent>
#include <QWidget>

#include <array>
#include <cstdint>

namespace platform {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHasFunctions = 1u << 0;
constexpr std::uint32_t kHasDecorations = 1u << 1;

constexpr std::uint32_t kFunctionResize = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionMinimize = 1u << 3;
constexpr std::uint32_t kFunctionMaximize = 1u << 4;
constexpr std::uint32_t kFunctionClose = 1u << 5;

constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorResizeHandles = 1u << 2;
constexpr std::uint32_t kDecorTitle = 1u << 3;
constexpr std::uint32_t kDecorMenu = 1u << 4;
constexpr std::uint32_t kDecorMinimize = 1u << 5;
constexpr std::uint32_t kDecorMaximize = 1u << 6;

std::array<std::uint32_t, 5> motifHints(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    // Equal minimum and maximum sizes mean a fixed window, which gets neither resize nor maximize,
    // even when its maximize flag is set.
    const bool resizable = window.minimumSize() != window.maximumSize();
    std::uint32_t functions = kFunctionMove;
    std::uint32_t decorations = kDecorBorder | kDecorTitle;
    if (resizable) {
        functions |= kFunctionResize;
        decorations |= kDecorResizeHandles;
    }
    if (flags & Qt::WindowSystemMenuHint)
        decorations |= kDecorMenu;
    if (flags & Qt::WindowMinimizeButtonHint) {
        functions |= kFunctionMinimize;
        decorations |= kDecorMinimize;
    }
    if (resizable && (flags & Qt::WindowMaximizeButtonHint)) {
        functions |= kFunctionMaximize;
        decorations |= kDecorMaximize;
    }
    if (flags & Qt::WindowCloseButtonHint)
        functions |= kFunctionClose;
    // The first word tells the window manager which of the next two to heed. A fixed window with
    // only the close flag gives 3, 36 (move 4, close 32), 10 (border 2, title 8), 0, 0.
    return {kHasFunctions | kHasDecorations, functions, decorations, 0, 0};
}

void writeMotifHints(QWidget& window)
{
    xcb_connection_t* c = x11Connection();
    if (!c)
        return;
    // Static, so the wait for the server's reply happens once and not at every show.
    static const xcb_atom_t hintsAtom = x11Atom(c, "_MOTIF_WM_HINTS");
    if (hintsAtom == XCB_ATOM_NONE)
        return;
    const std::array<std::uint32_t, 5> hints = motifHints(window);
    // On Qt's own connection, so it reaches the server before Qt maps the window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), hintsAtom,
                        hintsAtom, 32, static_cast<std::uint32_t>(hints.size()), hints.data());
}

// Qt writes its hints when it makes the native window or its flags change,
// both before the window's show event, which comes before the window is mapped.
class HintKeeper final : public QObject {
public:
    explicit HintKeeper(QWidget& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous show, such as a restore from minimised, comes from the window system and
        // leaves the property as it is.
        if (watched == &window_ && event->type() == QEvent::Show && !event->spontaneous())
            writeMotifHints(window_);
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

// The window is the keeper's QObject parent and deletes it, so the pointer need not be kept.
void keepWindowManagerHints(QWidget& window) { new HintKeeper(window); }

}  // namespace platform
