/*
 * Polls the Windows device list from the event loop: run() creates a QTimer once and starts it,
 * each timeout calls Event_Run, and kill() stops the timer but keeps it for the next run().
 */
#include "ports/midithread.h"

#include "platform/midikit/windowsmidi.h"
#include "ports/midiio.h"

#include <QTimer>

midithread::midithread(QObject* parent) : QObject(parent) {}

void midithread::run()
{
    if (running_)
        return;
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(kPollMs);
        connect(timer_, &QTimer::timeout, this, &midithread::Event_Run);
    }
    running_ = true;
    timer_->start();
}

void midithread::kill()
{
    running_ = false;
    if (timer_)
        timer_->stop();
}

void midithread::Event_Run()
{
    midiio& w = midiio::instance();
    if (w.zovodod)
        w.zovodod->idle();
}
