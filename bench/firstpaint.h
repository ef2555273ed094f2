#pragma once

// For the start-up benchmark's child programs: on the first paint of a window,
// write one byte to the file descriptor named by KORVA_PAINT_FD, so that the
// parent can time process start to first paint, and then run `then` once
// (the program quits its own way).

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <unistd.h>

class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget* window, std::function<void()> then) : then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            if (const char* fd = std::getenv("KORVA_PAINT_FD")) {
                const char c = 1;
                [[maybe_unused]] const auto n = ::write(std::atoi(fd), &c, 1);
            }
            QTimer::singleShot(0, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool seen_ = false;
};
