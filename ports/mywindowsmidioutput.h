#pragma once

#include "platform/midikit/windowsmidioutput.h"

#include <QPointer>

class TrafficLogView;
class midiio;

// A Windows MIDI output device of the ports window: status rows at the bottom
// of `list`, open and close reach the output lamp.
class MyWindowsMidiOutput final : public midikit::WindowsMidiOutput {
    Q_OBJECT

public:
    // The window whose lamps the device drives (the ports window, which may
    // still be opening when the first event comes).
    explicit MyWindowsMidiOutput(midiio* window, QObject* parent = nullptr);

    QPointer<TrafficLogView> list;

    void Event_DevicePositionCallback();
    void Event_DeviceDataSent();
    void Event_DeviceOpen();
    void Event_DeviceClose();

private:
    QPointer<midiio> window_;
};
