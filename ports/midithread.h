#pragma once

#include <QObject>

class QTimer;

// The Windows back end's polling thread: while running, idles the ports
// window's Windows device list every 100 ms on the event thread. The ports
// window holds one and never starts it; its close kills it.
class midithread final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPollMs = 100;

    explicit midithread(QObject* parent = nullptr);

    int priority() const { return priority_; }
    void setPriority(int p) { priority_ = p; }
    int stackSize() const { return stackSize_; }
    void setStackSize(int s) { stackSize_ = s; }

    void run();
    void kill();
    bool isRunning() const { return running_; }

    // One pass of the run loop: idle the device list, if there is one.
    void Event_Run();

private:
    QTimer* timer_ = nullptr;
    int priority_ = 5;
    int stackSize_ = 0;
    bool running_ = false;
};
