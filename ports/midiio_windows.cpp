// The Windows MIDI back end of the MIDI ports window.
#include "ports/midiio.h"

#include "controls/qzkey.h"
#include "link/config.h"
#include "platform/desktop.h"
#include "platform/midikit/windowsmidi.h"
#include "ports/midistatus.h"
#include "ports/mywindowsmidiinput.h"
#include "ports/mywindowsmidioutput.h"
#include "ports/porterror.h"
#include "ports/trafficlogview.h"

#include <QByteArray>
#include <QComboBox>

namespace {

constexpr int kInputBufferSize = 65536;

// Row 0 is a prompt, not a device, so device i stands in row i + 1, and winminopen and winmoutopen
// read index 0 as no choice.
void fillDeviceList(QComboBox* box)
{
    box->clear();
    box->addItem(QStringLiteral("Select"));
    box->setCurrentIndex(0);
}

// The index of the first device of that name, or -1.
template <typename NameAt>
int findDevice(int count, NameAt nameAt, const QString& name)
{
    // If two devices share a name the first match wins, so the second cannot be reached by name.
    for (int i = 0; i < count; ++i)
        if (nameAt(i) == name)
            return i;
    return -1;
}

// The end of an open by name: the error box on failure, else the name kept
// under the settings key.
bool finishOpen(midiio& w, int error, int kind, const char* key, const QString& name)
{
    // The settings key changes only after a successful open, so a failed try leaves the last name
    // that did open for Event_Open to use.
    if (error != 0) {
        w.zovododerror(kind);
        return false;
    }
    config::putconfig(key, name.toStdString());
    return true;
}

}  // namespace

void midiio::winRefreshmidi()
{
    fillDeviceList(midiin);
    fillDeviceList(MidiOut);
    zovodod = std::make_unique<midikit::WindowsMidi>();
    for (int i = 0; i < zovodod->numberOfMidiInputDevices(); ++i)
        midiin->addItem(zovodod->inputDevice(i).name);
    for (int i = 0; i < zovodod->numberOfMidiOutputDevices(); ++i)
        MidiOut->addItem(zovodod->outputDevice(i).name);
}

bool midiio::winopenmidiin(const QString& name)
{
    if (!zovodod)
        return false;
    // The device is found by name because Event_Open has only the remembered name, not a list row.
    const int device = findDevice(zovodod->numberOfMidiInputDevices(),
                                  [this](int i) { return zovodod->inputDevice(i).name; }, name);
    if (device < 0)
        return false;
    wininput = std::make_unique<MyWindowsMidiInput>(this);
    // Set before open(), because Event_DeviceOpen writes its row to this list.
    wininput->list = eListin;
    wininput->open(device, kInputBufferSize);
    // Input starts only on an open device. lastError is read again below, so a failed start is
    // treated like a failed open.
    if (wininput->lastError() == 0)
        wininput->start();
    return finishOpen(*this, wininput->lastError(), 1, "midiin", name);
}

bool midiio::winopenmidiout(const QString& name)
{
    if (!zovodod)
        return false;
    const int device = findDevice(zovodod->numberOfMidiOutputDevices(),
                                  [this](int i) { return zovodod->outputDevice(i).name; }, name);
    if (device < 0)
        return false;
    winOutput = std::make_unique<MyWindowsMidiOutput>(this);
    winOutput->list = eListout;
    winOutput->open(device);
    return finishOpen(*this, winOutput->lastError(), 0, "midiout", name);
}

void midiio::zovododerror(int kind)
{
    // Stays 0 when the device object for that side does not exist.
    int error = 0;
    if (kind == 0 && winOutput)
        error = winOutput->lastError();
    else if (kind == 1 && wininput)
        error = wininput->lastError();
    platform::desktop().showMessage(portErrorText(kind, error));
}

void midiio::minopened()
{
    minopen->setlit(true);
    // Whichever side opens second makes the request: an input opened while the output is dark only
    // lights its lamp, then moutopened finds both lit and asks.
    if (moutopen->lit)
        MidiStatus::requestAllConfig();
}

void midiio::moutopened()
{
    moutopen->setlit(true);
    if (minopen->lit)
        MidiStatus::requestAllConfig();
}

void midiio::minclosed() { minopen->setlit(false); }

void midiio::moutclosed() { moutopen->setlit(false); }

void midiio::winminopen()
{
    if (minopen->lit) {
        if (wininput)
            wininput->close();
        minopen->setlit(false);
    } else if (midiin->currentIndex() == 0) {
        platform::desktop().showMessage(QStringLiteral("Please select an input device."));
    } else {
        // The row's text is the plain device name, as winRefreshmidi added it, so it can serve as
        // the search key.
        winopenmidiin(midiin->currentText());  // the lamp follows the device's open event
    }
}

void midiio::winmoutopen()
{
    if (moutopen->lit) {
        if (winOutput)
            winOutput->close();
        moutopen->setlit(false);
    } else if (MidiOut->currentIndex() == 0) {
        platform::desktop().showMessage(QStringLiteral("Please select an output device."));
    } else {
        winopenmidiout(MidiOut->currentText());
    }
}

void midiio::winoutshort(const ByteBuffer& mb)
{
    if (!moutopen->lit || !winOutput)
        return;
    // A short message is passed as three separate values, the bytes at positions 0, 1 and 2.
    winOutput->sendMessage(mb.get(0), mb.get(1), mb.get(2));
    const int error = winOutput->lastError();
    if (error != 0) {
        platform::desktop().showMessage(QString::number(error));
        winOutput->close();
        if (wininput)
            wininput->close();
    }
}

void midiio::winoutlong(const ByteBuffer& mb)
{
    if (!moutopen->lit || !winOutput)
        return;
    // The size is passed along, so zero bytes inside the message do not cut it short.
    const QByteArray bytes(reinterpret_cast<const char*>(mb.data()), static_cast<qsizetype>(mb.size()));
    winOutput->sendData(bytes);
    if (winOutput->lastError() != 0) {
        // Shown before close(), since zovododerror reads the error from winOutput itself. Both
        // lamps then go dark, and each port has to be opened again.
        zovododerror(0);
        winOutput->close();
        moutopen->setlit(false);
        if (wininput)
            wininput->close();
        minopen->setlit(false);
    }
}
