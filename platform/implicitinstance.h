#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

// A window class that exists at most once: instance() gives the window, making
// it when there is none; exists() asks without making one. A window that is
// closed with WA_DeleteOnClose or deleted is forgotten, so the next
// instance() makes a new one.
template <typename W>
class ImplicitInstance {
public:
    static W& instance()
    {
        if (!window_)
            window_ = new W();
        return *window_;
    }
    static bool exists() { return !window_.isNull(); }
    static W* ifExists() { return window_.data(); }

private:
    static inline QPointer<W> window_;
};

}  // namespace platform
