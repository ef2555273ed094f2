#pragma once

#include "platform/midikit/midiservice.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include <memory>

namespace midikit {

// A Windows-style MIDI input device on a system source.
//
// Events are Qt signals on the Qt event thread. deviceOpen() is emitted by a
// successful open() and deviceClose() by a successful close(), each just
// before the call returns; destroying an open device closes it without a
// signal. Received data is signalled only between start() and close(): data
// that arrives while open but not started is counted as lost events
// (MidiService::eventsLost).
//
// Received bytes are split into messages: each channel, system-common or
// real-time message gives deviceData(); a system-exclusive message (F0 to F7,
// which may span packets) gives deviceLongData() once complete; one cut off
// by a status byte gives deviceLongError() with the bytes so far; one longer
// than the buffer size is dropped and counted as lost data
// (MidiService::dataLost); a stray data byte or a message cut short gives
// deviceError().
class WindowsMidiInput : public QObject {
    Q_OBJECT
public:
    explicit WindowsMidiInput(QObject* parent = nullptr);
    explicit WindowsMidiInput(MidiService& service, QObject* parent = nullptr);
    ~WindowsMidiInput() override;

    // Opens input device deviceId (index of WindowsMidi's input list).
    // lastError(): 0, err::winInputInUse when this object is open already,
    // err::winNoDriver without a MIDI system, err::winBadDeviceId for an
    // index outside the list, or the service's error.
    void open(int deviceId, int bufferSize);
    // lastError(): 0, or err::winNotOpen.
    void start();
    // lastError(): 0, or err::winNotOpen.
    void close();

    int lastError() const { return lastError_; }
    bool isOpen() const { return connection_ != nullptr; }
    bool isStarted() const { return started_; }

signals:
    // a: milliseconds since start(); b: status; c, d: data bytes (0 when the
    // message has fewer).
    void deviceData(int a, int b, int c, int d);
    // a: milliseconds since start(); data: the whole message, F0 to F7.
    void deviceLongData(int a, const QByteArray& data);
    // A malformed short message: a: milliseconds; b, c, d: its bytes.
    void deviceError(int a, int b, int c, int d);
    // A system-exclusive message cut off: a: milliseconds; data: bytes so far.
    void deviceLongError(int a, const QByteArray& data);
    void deviceOpen();
    void deviceClose();

private:
    // An event found in the bytes, signalled once the state is up to date.
    struct Event {
        enum Kind { data, longData, error, longError } kind;
        int a = 0, b = 0, c = 0, d = 0;
        QByteArray bytes = {};
    };
    void receive(const std::vector<ByteBuffer>& packets);
    void receiveByte(std::uint8_t byte, std::vector<Event>& events);
    int stamp() const;

    MidiService& service_;
    std::shared_ptr<MidiService::Session> session_;
    std::unique_ptr<MidiService::Connection> connection_;
    int lastError_ = 0;
    int bufferSize_ = 0;
    bool started_ = false;
    QElapsedTimer clock_;
    // Message assembly.
    void resetAssembly();
    QByteArray sysex_;
    bool inSysex_ = false;
    bool sysexOverflow_ = false;
    std::uint8_t status_ = 0;  // running status; 0: none
    std::uint8_t data_[2] = {0, 0};
    int count_ = 0;            // data bytes gathered for status_
};

}  // namespace midikit
