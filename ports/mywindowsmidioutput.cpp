#include "ports/mywindowsmidioutput.h"

#include "ports/midiio.h"
#include "ports/trafficlogview.h"

MyWindowsMidiOutput::MyWindowsMidiOutput(midiio* window, QObject* parent)
    : midikit::WindowsMidiOutput(parent), window_(window)
{
    connect(this, &WindowsMidiOutput::devicePositionCallback, this,
            &MyWindowsMidiOutput::Event_DevicePositionCallback);
    connect(this, &WindowsMidiOutput::deviceDataSent, this, &MyWindowsMidiOutput::Event_DeviceDataSent);
    connect(this, &WindowsMidiOutput::deviceOpen, this, &MyWindowsMidiOutput::Event_DeviceOpen);
    connect(this, &WindowsMidiOutput::deviceClose, this, &MyWindowsMidiOutput::Event_DeviceClose);
}

void MyWindowsMidiOutput::Event_DevicePositionCallback()
{
    appendDeviceRow(list, QStringLiteral("Output: Position Callback"));
}

void MyWindowsMidiOutput::Event_DeviceDataSent() {}

void MyWindowsMidiOutput::Event_DeviceOpen()
{
    appendDeviceRow(list, QStringLiteral("Output: Open"));
    if (window_)
        window_->moutopened();
}

void MyWindowsMidiOutput::Event_DeviceClose()
{
    appendDeviceRow(list, QStringLiteral("Output: Close"));
    if (window_)
        window_->moutclosed();
}
