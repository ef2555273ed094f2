#pragma once

#include <QPointer>
#include <QWidget>

#include <type_traits>

namespace platform {

// A window class (or another object, such as the menu bar) that exists at
// most once: instance() gives it, making it when there is none; exists() asks
// without making one. A window that is deleted, or closed with
// WA_DeleteOnClose, is forgotten at once, so the next instance() makes a new
// one even before the closed one is gone.
template <typename W>
class ImplicitInstance {
public:
    static W& instance()
    {
        if (!live()) {
            window_ = new W();
            deletesOnClose_ = deletesOnClose(*window_);
        }
        return *window_;
    }
    static bool exists() { return live() != nullptr; }
    static W* ifExists() { return live(); }

private:
    // An accepted close of a WA_DeleteOnClose window clears the attribute
    // and deletes the window on a later pass of the event loop.
    static W* live()
    {
        if (window_ && deletesOnClose_ && !deletesOnClose(*window_))
            return nullptr;
        return window_.data();
    }

    static bool deletesOnClose(const W& w)
    {
        if constexpr (std::is_base_of_v<QWidget, W>)
            return w.testAttribute(Qt::WA_DeleteOnClose);
        else
            return false;
    }

    static inline QPointer<W> window_;
    static inline bool deletesOnClose_ = false;
};

}  // namespace platform
