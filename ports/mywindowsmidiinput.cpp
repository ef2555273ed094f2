/*
 * Receives the events of an open Windows MIDI input device and passes them on. The constructor
 * connects the base class's signals to the handlers here. Long and short data go straight to the
 * decoder, errors become rows in the traffic log, and open and close events are logged and then
 * change the window's input lamp.
 */
#include "ports/mywindowsmidiinput.h"

#include "link/midisr.h"
#include "platform/midikit/hexencoding.h"
#include "ports/midiio.h"
#include "ports/trafficlogview.h"

#include <string_view>

namespace {

// Upper-case hex without leading zeros; a negative number as its 32 bits.
QString hex(int n) { return QString::number(static_cast<std::uint32_t>(n), 16).toUpper(); }

}  // namespace

MyWindowsMidiInput::MyWindowsMidiInput(midiio* window, QObject* parent)
    : midikit::WindowsMidiInput(parent), window_(window)
{
    connect(this, &WindowsMidiInput::deviceLongError, this, &MyWindowsMidiInput::Event_DeviceLongError);
    connect(this, &WindowsMidiInput::deviceLongData, this, &MyWindowsMidiInput::Event_DeviceLongData);
    connect(this, &WindowsMidiInput::deviceError, this, &MyWindowsMidiInput::Event_DeviceError);
    connect(this, &WindowsMidiInput::deviceOpen, this, &MyWindowsMidiInput::Event_DeviceOpen);
    connect(this, &WindowsMidiInput::deviceClose, this, &MyWindowsMidiInput::Event_DeviceClose);
    connect(this, &WindowsMidiInput::deviceData, this, &MyWindowsMidiInput::Event_DeviceData);
}

void MyWindowsMidiInput::Event_DeviceLongError(int a, const QByteArray& s)
{
    appendDeviceRow(list, QStringLiteral("Input: Long Error ") + hex(a) + QLatin1Char(' ') + midikit::encodingToHex(s));
}

void MyWindowsMidiInput::Event_DeviceLongData(int, const QByteArray& s)
{
    // The view borrows the bytes of s for the length of this call. Its explicit size keeps zero
    // bytes within the message.
    midisr::parsemidistr(std::string_view(s.constData(), static_cast<std::size_t>(s.size())));
}

void MyWindowsMidiInput::Event_DeviceError(int a, int b, int c, int d)
{
    // The first argument is printed last: a = 1, b = 0x90, c = 0x3C, d = 0 gives "Input: Error 90
    // 3C 0 1".
    appendDeviceRow(list, QStringLiteral("Input: Error ") + hex(b) + QLatin1Char(' ') + hex(c) + QLatin1Char(' ') + hex(d)
           + QLatin1Char(' ') + hex(a));
}

void MyWindowsMidiInput::Event_DeviceOpen()
{
    appendDeviceRow(list, QStringLiteral("Input: Open"));
    if (window_)
        window_->minopened();
}

void MyWindowsMidiInput::Event_DeviceClose()
{
    appendDeviceRow(list, QStringLiteral("Input: Closed"));
    if (window_)
        window_->minclosed();
}

void MyWindowsMidiInput::Event_DeviceData(int, int b, int c, int d)
{
    // Only the low eight bits of each value are kept, so 0x190 becomes 0x90. The buffer has three
    // bytes whatever the message type.
    const ByteBuffer mb{static_cast<std::uint8_t>(b & 0xFF), static_cast<std::uint8_t>(c & 0xFF),
                        static_cast<std::uint8_t>(d & 0xFF)};
    midisr::parsemidi(mb);
}
