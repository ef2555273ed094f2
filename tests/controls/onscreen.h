#pragma once

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

// What a shown widget looks like on screen: the pending repaints are run,
// then its pixels are read from its window's backing store, at the window's
// device pixel ratio. Unlike grab(), which paints the widget afresh, this
// shows whether a change was painted at all.
inline QImage onScreen(QWidget& w)
{
    QCoreApplication::processEvents();
    QPaintDevice* device = w.window()->backingStore()->paintDevice();
    if (device->devType() != QInternal::Image)
        return {};
    const QImage& window = *static_cast<QImage*>(device);
    const qreal ratio = window.devicePixelRatio();
    const QPoint origin = w.mapTo(w.window(), QPoint(0, 0));
    QImage picture = window.copy(QRect(origin * ratio, w.size() * ratio));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& w) { w.installEventFilter(this); }

    // Runs the pending repaints and gives the paints since the last call.
    int settle()
    {
        QCoreApplication::processEvents();
        const int n = paints_;
        paints_ = 0;
        return n;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    int paints_ = 0;
};
