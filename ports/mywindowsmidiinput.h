#pragma once

#include "platform/midikit/windowsmidiinput.h"

#include <QPointer>

class TrafficLogView;
class midiio;

// A Windows MIDI input device of the ports window: its data goes to the
// decoder, its status rows to the bottom of `list`, and its open and close
// reach the input lamp.
class MyWindowsMidiInput final : public midikit::WindowsMidiInput {
    Q_OBJECT

public:
    // The window whose lamps the device drives (the ports window, which may
    // still be opening when the first event comes).
    explicit MyWindowsMidiInput(midiio* window, QObject* parent = nullptr);

    QPointer<TrafficLogView> list;

    void Event_DeviceLongError(int a, const QByteArray& s);
    void Event_DeviceLongData(int a, const QByteArray& s);
    void Event_DeviceError(int a, int b, int c, int d);
    void Event_DeviceOpen();
    void Event_DeviceClose();
    void Event_DeviceData(int a, int b, int c, int d);

private:
    QPointer<midiio> window_;
};
