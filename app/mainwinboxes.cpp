// The transport, revision, GPIO and download boxes, and what the protocol
// module writes into them.

#include "app/mainwin.h"
#include "controls/keybd.h"
#include "controls/led8h.h"
#include "controls/qzkey.h"
#include "link/midisr.h"
#include "platform/bytebuffer.h"
#include "platform/modalshow.h"
#include "ports/midiio.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

bool mainwin::locatek_MouseDown(int, int)
{
    QPointer<keybd> keypad(&keybd::instance());
    keypad->poz->setcaption(lastlocate);
    QPointer<mainwin> self(this);
    platform::showModal(*keypad);
    // The modal show runs events: either window may be gone by now.
    if (!self || !keypad || !keypad->kvalid)
        return true;
    lastlocate = keypad->poz->caption;
    locatek->setlit(true);
    midisr::midilocate(lastlocate.toStdString());
    return true;
}

bool mainwin::kcmd_MouseDown(int index, int, int)
{
    // "Play" is transport command 3, "Stop" 1.
    midisr::midicmd1(index == 0 ? 3 : 1);
    return false;
}

bool mainwin::revbox_MouseDown(int, int)
{
    midisr::cmd7e(0x11);
    return false;
}

void mainwin::gpout_action(std::uint8_t value)
{
    // The first action comes while this window opens: the reference makes
    // the ports window.
    if (!midiio::instance().moutopen->lit)
        return;
    ByteBuffer mb(40);
    mb.set(3, 0x0A);  // GPIO output
    mb.set(4, 1);
    mb.set(5, value);
    midisr::midi8bit(mb);
}

void mainwin::Download_Action()
{
    Firmware->setEnabled(true);
    midisr::cmd7e(9);
    midisr::cmd7e(0x11);
}

void mainwin::Firmware_Action()
{
    // A file that could not be opened leaves the box as it was, so that
    // another can be chosen.
    if (!midisr::downfw && midisr::initdownfware() == midisr::FirmwareChoice::refused)
        return;
    if (midisr::downfw) {
        KReset->setEnabled(false);
        midisr::binsend();
    } else {
        Firmware->setEnabled(false);
    }
}

void mainwin::KReset_Action()
{
    Firmware->setEnabled(false);
    midisr::cmd7e(3);
}

void mainwin::setCorerev(const std::string& text) { corerev->setText(QString::fromStdString(text)); }

void mainwin::setMainrev(const std::string& text) { mainrev->setText(QString::fromStdString(text)); }

void mainwin::gpinDisplay(std::uint8_t bits) { gpin->display(bits); }

void mainwin::descClear() { Desc->clear(); }

void mainwin::descAddRow(const std::string& text) { Desc->addItem(QString::fromStdString(text)); }

void mainwin::setDCount(const std::string& text) { DCount->setText(QString::fromStdString(text)); }

void mainwin::setKResetEnabled(bool enabled) { KReset->setEnabled(enabled); }
