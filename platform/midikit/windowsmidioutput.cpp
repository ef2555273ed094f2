/*
 * Sends MIDI messages to one destination through a service session. The session pointer doubles as
 * the open flag: open() fills it together with the destination id, close() drops both, and the two
 * send calls refuse to run without it. Outcomes are left in lastError_ rather than returned.
 */
#include "platform/midikit/windowsmidioutput.h"

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midimessage.h"
#include "platform/midikit/windowsdevice.h"

#include <array>

namespace midikit {

WindowsMidiOutput::WindowsMidiOutput(QObject* parent) : WindowsMidiOutput(MidiService::current(), parent) {}

WindowsMidiOutput::WindowsMidiOutput(MidiService& service, QObject* parent) : QObject(parent), service_(service) {}

WindowsMidiOutput::~WindowsMidiOutput() = default;

void WindowsMidiOutput::open(int deviceId)
{
    if (isOpen()) {
        lastError_ = err::winOutputInUse;
        return;
    }
    // lastError_ is handed to the helper to report through; nothing further down sets it.
    auto device = openWindowsDevice(service_, MidiService::Call::winOutputOpen,
                                    MidiService::Direction::destination, deviceId, lastError_);
    if (!device)
        return;
    destinationId_ = device->uniqueId;
    session_ = std::move(device->session);
    // Emitted last, so a slot that sends or closes at once finds the id and session in place.
    emit deviceOpen();
}

void WindowsMidiOutput::close()
{
    if (!isOpen()) {
        lastError_ = err::winNotOpen;
        return;
    }
    // On failure the session stays, so the device remains open and close() can be called again.
    if (const int error = service_.failure(MidiService::Call::winOutputClose)) {
        lastError_ = error;
        return;
    }
    session_.reset();
    destinationId_ = 0;
    lastError_ = err::none;
    emit deviceClose();
}

void WindowsMidiOutput::sendMessage(int status, int data1, int data2)
{
    if (!isOpen()) {
        lastError_ = err::winNotOpen;
        return;
    }
    const std::array<std::uint8_t, 3> bytes{static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(data1),
                                            static_cast<std::uint8_t>(data2)};
    const int length = shortMessageLength(bytes[0]);
    // A data byte with bit 7 set would read as a status byte at the far end.
    bool valid = length > 0;
    // Only bytes that will go out are checked: with a program change (0xC0, two bytes) data2 may
    // hold anything.
    for (int i = 1; i < length; ++i)
        valid = valid && bytes[static_cast<std::size_t>(i)] < 0x80;
    if (!valid) {
        lastError_ = err::winInvalidParameter;
        return;
    }
    lastError_ = err::toWindows(session_->send(
        destinationId_, std::span(bytes).first(static_cast<std::size_t>(length)), MidiService::SendKind::winShort));
}

void WindowsMidiOutput::sendData(const QByteArray& data)
{
    if (!isOpen()) {
        lastError_ = err::winNotOpen;
        return;
    }
    if (data.isEmpty()) {
        lastError_ = err::winInvalidParameter;
        return;
    }
    // The span borrows the storage of data without a copy, so it is valid only while data is alive
    // and unchanged.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
    lastError_ = err::toWindows(session_->send(destinationId_, bytes, MidiService::SendKind::winLong));
    if (lastError_ == err::none)
        emit deviceDataSent();
}

}  // namespace midikit
