#include "platform/modalshow.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

// Ends the loop at the window's own hide; a spontaneous hide (minimising)
// does not end the modal show.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& window, QEventLoop& loop) : window_(window), loop_(loop)
    {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Hide && !event->spontaneous())
            loop_.quit();
        return false;
    }

private:
    QWidget& window_;
    QEventLoop& loop_;
};

}  // namespace

void showModal(QWidget& window)
{
    QPointer<QWidget> guard(&window);
    // Qt applies a modality change at the next show.
    if (window.isVisible())
        window.hide();
    const Qt::WindowModality before = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    {
        HideWatcher watcher(window, loop);
        QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window.show();
        window.raise();
        window.activateWindow();
        if (guard && guard->isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (guard)
            guard->removeEventFilter(&watcher);
    }
    if (guard)
        guard->setWindowModality(before);
}

}  // namespace platform
