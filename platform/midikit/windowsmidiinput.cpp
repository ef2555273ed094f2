#include "platform/midikit/windowsmidiinput.h"

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midimessage.h"
#include "platform/midikit/windowsdevice.h"

#include <QPointer>

#include <limits>

namespace midikit {

WindowsMidiInput::WindowsMidiInput(QObject* parent) : WindowsMidiInput(MidiService::current(), parent) {}

WindowsMidiInput::WindowsMidiInput(MidiService& service, QObject* parent) : QObject(parent), service_(service) {}

// The connection goes first, so no delivery starts once the device is going.
WindowsMidiInput::~WindowsMidiInput()
{
    connection_.reset();
}

void WindowsMidiInput::open(int deviceId, int bufferSize)
{
    if (isOpen()) {
        lastError_ = err::winInputInUse;
        return;
    }
    auto device = openWindowsDevice(service_, MidiService::Call::winInputOpen,
                                    MidiService::Direction::source, deviceId, lastError_);
    if (!device)
        return;
    int error = err::none;
    // The device may be destroyed by a slot; nothing of it is touched after
    // a signal in receive().
    auto connection = device->session->connect(
        device->uniqueId,
        [this](std::int32_t, const std::vector<ByteBuffer>& packets) { receive(packets); }, error);
    if (!connection) {
        lastError_ = error ? err::toWindows(error) : err::winFailure;
        return;
    }
    session_ = std::move(device->session);
    connection_ = std::move(connection);
    bufferSize_ = bufferSize;
    started_ = false;
    resetAssembly();
    lastError_ = err::none;
    emit deviceOpen();
}

void WindowsMidiInput::start()
{
    if (!isOpen()) {
        lastError_ = err::winNotOpen;
        return;
    }
    if (const int error = service_.failure(MidiService::Call::winInputStart)) {
        lastError_ = error;
        return;
    }
    if (!started_)
        clock_.start();
    started_ = true;
    lastError_ = err::none;
}

void WindowsMidiInput::close()
{
    if (!isOpen()) {
        lastError_ = err::winNotOpen;
        return;
    }
    if (const int error = service_.failure(MidiService::Call::winInputClose)) {
        lastError_ = error;
        return;
    }
    connection_.reset();
    session_.reset();
    started_ = false;
    resetAssembly();
    lastError_ = err::none;
    emit deviceClose();
}

void WindowsMidiInput::resetAssembly()
{
    sysex_.clear();
    inSysex_ = false;
    sysexOverflow_ = false;
    status_ = 0;
    count_ = 0;
}

int WindowsMidiInput::stamp() const
{
    const qint64 ms = clock_.isValid() ? clock_.elapsed() : 0;
    return static_cast<int>(std::min<qint64>(ms, std::numeric_limits<int>::max()));
}

// A slot may destroy this device or close it, so the bytes of a packet are
// taken in first and its events signalled after, each only while the device
// is still open and started.
void WindowsMidiInput::receive(const std::vector<ByteBuffer>& packets)
{
    QPointer<WindowsMidiInput> self(this);
    std::vector<Event> events;
    for (const ByteBuffer& packet : packets) {
        if (!started_) {
            service_.countEventLost();
            continue;
        }
        events.clear();
        for (const std::uint8_t byte : packet.bytes())
            receiveByte(byte, events);
        for (const Event& e : events) {
            if (!self || !started_)
                return;
            switch (e.kind) {
            case Event::data: emit deviceData(e.a, e.b, e.c, e.d); break;
            case Event::longData: emit deviceLongData(e.a, e.bytes); break;
            case Event::error: emit deviceError(e.a, e.b, e.c, e.d); break;
            case Event::longError: emit deviceLongError(e.a, e.bytes); break;
            }
        }
        if (!self)
            return;
    }
}

void WindowsMidiInput::receiveByte(std::uint8_t byte, std::vector<Event>& events)
{
    const int now = stamp();
    if (byte >= 0xF8) {  // real time: may come anywhere, changes nothing
        events.push_back({Event::data, now, byte});
        return;
    }
    if (inSysex_) {
        if (byte < 0x80) {
            // Room is kept for the closing F7.
            if (sysex_.size() + 1 >= bufferSize_)
                sysexOverflow_ = true;
            else
                sysex_.append(static_cast<char>(byte));
            return;
        }
        if (sysexOverflow_)
            service_.countDataLost();
        else if (byte == 0xF7)
            events.push_back({Event::longData, now, 0, 0, 0, sysex_ + char(0xF7)});
        else
            events.push_back({Event::longError, now, 0, 0, 0, sysex_});
        sysex_.clear();
        inSysex_ = false;
        sysexOverflow_ = false;
        if (byte == 0xF7)
            return;
        // Any other status byte ended the message and starts its own below.
    }
    if (byte >= 0x80 && count_ > 0) {  // the previous message was cut short
        events.push_back({Event::error, now, status_, data_[0]});
        count_ = 0;
        status_ = 0;
    }
    if (byte == 0xF0) {
        status_ = 0;
        inSysex_ = true;
        sysex_ = QByteArray(1, char(0xF0));
        return;
    }
    if (byte == 0xF7) {  // end of a message never begun
        status_ = 0;
        events.push_back({Event::error, now, byte});
        return;
    }
    if (byte >= 0x80) {
        status_ = byte;
        count_ = 0;
        if (shortMessageLength(byte) == 1) {
            status_ = 0;
            events.push_back({Event::data, now, byte});
        }
        return;
    }
    if (status_ == 0) {  // data byte without a status
        events.push_back({Event::error, now, byte});
        return;
    }
    data_[count_++] = byte;
    if (count_ + 1 < shortMessageLength(status_))
        return;
    events.push_back({Event::data, now, status_, data_[0], count_ > 1 ? data_[1] : 0});
    count_ = 0;
    if (status_ >= 0xF0)  // system common messages set no running status
        status_ = 0;
}

}  // namespace midikit
