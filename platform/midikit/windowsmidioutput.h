#pragma once

#include "platform/midikit/midiservice.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace midikit {

// A Windows-style MIDI output device on a system destination.
//
// Events are Qt signals on the Qt event thread: deviceOpen() from a
// successful open(), deviceClose() from a successful close(), and
// deviceDataSent() from a successful sendData(), each just before the call
// returns. devicePositionCallback() exists for completeness; this layer has
// no streamed output, so it is never emitted. Destroying an open device
// closes it without a signal.
class WindowsMidiOutput : public QObject {
    Q_OBJECT
public:
    explicit WindowsMidiOutput(QObject* parent = nullptr);
    explicit WindowsMidiOutput(MidiService& service, QObject* parent = nullptr);
    ~WindowsMidiOutput() override;

    // Opens output device deviceId (index of WindowsMidi's output list).
    // lastError(): 0, err::winOutputInUse when this object is open already,
    // err::winNoDriver, err::winBadDeviceId, or the service's error.
    void open(int deviceId);
    // lastError(): 0, or err::winNotOpen.
    void close();

    // One short message: the status byte and as many data bytes as the
    // status takes (only the low 8 bits of each argument are used).
    // lastError(): 0, err::winNotOpen, err::winInvalidParameter for a data
    // byte or F0/F7 as status, or the service's error.
    void sendMessage(int status, int data1, int data2);
    // All bytes as one long message. lastError(): 0, err::winNotOpen,
    // err::winInvalidParameter for empty data, or the service's error.
    void sendData(const QByteArray& data);

    int lastError() const { return lastError_; }
    bool isOpen() const { return session_ != nullptr; }

signals:
    void devicePositionCallback();
    void deviceDataSent();
    void deviceOpen();
    void deviceClose();

private:
    MidiService& service_;
    std::shared_ptr<MidiService::Session> session_;
    std::int32_t destinationId_ = 0;
    int lastError_ = 0;
};

}  // namespace midikit
