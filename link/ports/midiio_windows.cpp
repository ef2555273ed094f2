// The Windows MIDI back end of the MIDI ports window.
#include "link/ports/midiio.h"

#include "controls/qzkey.h"
#include "link/config.h"
#include "link/ports/midistatus.h"
#include "link/ports/mywindowsmidiinput.h"
#include "link/ports/mywindowsmidioutput.h"
#include "link/ports/trafficlogview.h"
#include "platform/desktop.h"
#include "platform/midikit/windowsmidi.h"

#include <QByteArray>
#include <QComboBox>

namespace {

constexpr int kInputBufferSize = 65536;

// Entry 0 is a prompt rather than a device: winminopen and winmoutopen take index 0 as nothing
// chosen, so device names may only be added after this call.
void fillDeviceList(QComboBox* box)
{
    box->clear();
    box->addItem(QStringLiteral("Select"));
    box->setCurrentIndex(0);
}

}  // namespace

void midiio::winRefreshmidi()
{
    fillDeviceList(midiin);
    fillDeviceList(MidiOut);
    // The open methods look names up in this object and return false until the first refresh has
    // made it.
    zovodod = std::make_unique<midikit::WindowsMidi>();
    for (int i = 0; i < zovodod->numberOfMidiInputDevices(); ++i)
        midiin->addItem(zovodod->inputDevice(i).name);
    for (int i = 0; i < zovodod->numberOfMidiOutputDevices(); ++i)
        MidiOut->addItem(zovodod->outputDevice(i).name);
}

// Finds the device by its name; when two devices share a name, the first one opens. True means
// opened and started without error, but the lamp is not lit here.
bool midiio::winopenmidiin(const QString& name)
{
    if (!zovodod)
        return false;
    int device = -1;
    for (int i = 0; i < zovodod->numberOfMidiInputDevices(); ++i) {
        if (zovodod->inputDevice(i).name == name) {
            device = i;
            break;
        }
    }
    if (device < 0)
        return false;
    // Assigning here destroys the input object of an earlier attempt.
    wininput = std::make_unique<MyWindowsMidiInput>(this);
    wininput->list = eListin;
    wininput->open(device, kInputBufferSize);
    if (wininput->lastError() != 0) {
        zovododerror(1);
        return false;
    }
    wininput->start();
    // Opening can succeed and starting still fail, so the error is checked after each step.
    if (wininput->lastError() != 0) {
        zovododerror(1);
        return false;
    }
    // Stored only after success, so a failed attempt leaves the earlier setting in place.
    config::putconfig("midiin", name.toStdString());
    return true;
}

// Works like winopenmidiin, but an output has no separate start step, so one error check is
// enough.
bool midiio::winopenmidiout(const QString& name)
{
    if (!zovodod)
        return false;
    int device = -1;
    for (int i = 0; i < zovodod->numberOfMidiOutputDevices(); ++i) {
        if (zovodod->outputDevice(i).name == name) {
            device = i;
            break;
        }
    }
    if (device < 0)
        return false;
    winOutput = std::make_unique<MyWindowsMidiOutput>(this);
    winOutput->list = eListout;
    winOutput->open(device);
    if (winOutput->lastError() != 0) {
        zovododerror(0);
        return false;
    }
    config::putconfig("midiout", name.toStdString());
    return true;
}

// Kind 0 reports the output and 1 the input; another kind shows an empty message. The number is
// read from the device object here, so call this before closing it. An input error of 4 gives "4:
// Input In Use", and 2 gives "2: Input unknown".
void midiio::zovododerror(int kind)
{
    QString text;
    if (kind == 0) {
        const int n = winOutput ? winOutput->lastError() : 0;
        text = QString::number(n) + QLatin1String(n == 1 ? ": Output In Use" : ": Output unknown");
    } else if (kind == 1) {
        const int n = wininput ? wininput->lastError() : 0;
        text = QString::number(n) + QLatin1String(n == 4 ? ": Input In Use" : ": Input unknown");
    }
    platform::desktop().showMessage(text);
}

void midiio::minopened()
{
    // A configuration request needs both directions, so whichever port opens second sends it: with
    // the output already lit, it goes out from here, otherwise from moutopened.
    minopen->setlit(true);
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

// The lamp decides what the button does: lit closes the input, unlit opens the selected device.
void midiio::winminopen()
{
    if (minopen->lit) {
        if (wininput)
            wininput->close();
        minopen->setlit(false);
    } else if (midiin->currentIndex() == 0) {
        platform::desktop().showMessage(QStringLiteral("Please select an input device."));
    } else {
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

// Messages are dropped silently while the output lamp is out.
void midiio::winoutshort(const ByteBuffer& mb)
{
    if (!moutopen->lit || !winOutput)
        return;
    winOutput->sendMessage(mb.get(0), mb.get(1), mb.get(2));
    // Kept before the close below, so the number shown belongs to this send.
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
    const QByteArray bytes(reinterpret_cast<const char*>(mb.data()), static_cast<qsizetype>(mb.size()));
    winOutput->sendData(bytes);
    if (winOutput->lastError() != 0) {
        // Must precede the close, because it reads the error from winOutput.
        zovododerror(0);
        winOutput->close();
        moutopen->setlit(false);
        if (wininput)
            wininput->close();
        // A failed output takes the input down too; with both lamps out, the next press of either
        // button opens its port again.
        minopen->setlit(false);
    }
}
