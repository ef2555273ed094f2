// The main window itself: construction, the open and close sequences, the
// two views, the MIDI status key and the window's menu handlers.

#include "app/mainwin.h"

#include "controls/keybd.h"
#include "controls/led8h.h"
#include "controls/mselect.h"
#include "controls/qzkey.h"
#include "controls/tckey.h"
#include "link/config.h"
#include "link/midisr.h"
#include "platform/desktop.h"
#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "platform/menuhandlers.h"
#include "platform/windowmanagerhints.h"
#include "ports/midiio.h"

#include <QCloseEvent>
#include <QGroupBox>

namespace {

using Instance = platform::ImplicitInstance<mainwin>;

// Only the starting size: Event_Open replaces it with the narrow width and a height taken from the
// gpin strip.
constexpr QSize kDesignSize(540, 550);

}  // namespace

// The order matters: Layout makes the content area, and Event_Open uses the controls and starts
// midisr, which needs its view set by then.
mainwin::mainwin()
{
    Layout();
    CreateControls();
    midisr::setMainView(this);
    MidiStatus::setTarget(this);
    AddMenuHandlers();
    Event_Open();
    show();
}

mainwin::~mainwin()
{
    midisr::setMainView(nullptr);
    // Another target may have been set since the constructor ran; that one stays.
    if (MidiStatus::target() == this)
        MidiStatus::setTarget(nullptr);
}

mainwin& mainwin::instance() { return Instance::instance(); }

mainwin* mainwin::ifExists() { return Instance::ifExists(); }

void mainwin::Layout()
{
    content_ = platform::addMenuBar(*this, kDesignSize);
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // A document window with a close box only; the open sequence fixes its size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing also deletes the window, so a pointer to it must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    platform::keepWindowManagerHints(*this);
    platform::setContentSize(*this, kDesignSize, true);
}

void mainwin::CreateControls() { _CreateControls0(); }

void mainwin::AddMenuHandlers()
{
    using platform::MenuHandlers;
    MenuHandlers::addWindowHandler(this, QStringLiteral("RefreshUPDConfig"), [this] { return _RefreshUPDConfig_Action(); });
    MenuHandlers::addWindowHandler(this, QStringLiteral("TestRqRevision"), [this] { return _TestRqRevision_Action(); });
    MenuHandlers::addWindowHandler(this, QStringLiteral("TestGPout"), [this] { return _TestGPout_Action(); });
    MenuHandlers::addWindowHandler(this, QStringLiteral("TestRQGPIO"), [this] { return _TestRQGPIO_Action(); });
}

void mainwin::Event_Open()
{
    const QRect strip = platform::contentGeometry(*gpin);
    platform::setContentSize(*this, QSize(narrowWidth(), strip.top() + strip.height() + 4), true);
    gpin->setcaption(QStringLiteral("GPIO Input"));
    // Its action refers to the ports window, which opens here, before the
    // settings are loaded.
    gpout->setcaption(QStringLiteral("GPIO Output"));
    gpin->mousenab = false;
    showmidi->setcolor(QStringLiteral("red"));
    // fmidiok starts out true, so this call is a change of state: it sets the caption and lamp and
    // opens the ports window.
    setmidiok(false);
    midisr::init();
    // Stays set while the settings load and the selectors fill, until the last line; an early
    // return in between would leave it on.
    midisr::update = true;
    config::initconfig("zovodod.ini");
    mpoz->init();
    locatek->setcaption(QStringLiteral("Locate"));
    kcmd[0]->setcaption(QStringLiteral("Play"));
    kcmd[1]->setcaption(QStringLiteral("Stop"));
    fillSelectors();
    placeSelectors();
    midiio::instance().setvisible(true);
    const QRect master = platform::contentGeometry(*masterbox);
    const QRect first = platform::contentGeometry(*reference);
    // Height is the gap above the first selector, plus 8, plus two selector heights. With the box
    // at 100 and a selector at 120 that is 24 high: 20 + 8 + 48 = 76.
    masterbox->resize(masterbox->width(), (first.top() - master.top() + 8) + 2 * first.height());
    midisr::update = false;
}

// The close cannot be refused: even a failed save only shows a message, and the quit follows.
void mainwin::closeEvent(QCloseEvent* event)
{
    Event_Close();
    QWidget::closeEvent(event);
}

void mainwin::Event_Close()
{
    if (midiio* ports = midiio::ifExists())
        ports->close();
    // The keypad stores its position as it closes.
    if (keybd::exists())
        keybd::instance().close();
    std::string why;
    // Saved after the keypad has closed, since closing is when it stores its position.
    if (!config::saveconfig(&why))
        platform::desktop().showMessage(QStringLiteral("Couldn't save the settings to %1: %2")
                                            .arg(QString::fromStdString(config::filepath()),
                                                 QString::fromStdString(why)));
    // Needed because startup turns off Qt's quit on the last window closed.
    platform::desktop().quit(0);
}

int mainwin::narrowWidth() const
{
    const QRect box = platform::contentGeometry(*gb1);
    // Uses left + width because QRect::right() is one less. A box at 10 that is 150 wide gives
    // 164.
    return box.left() + box.width() + 4;
}

int mainwin::advancedWidth() const
{
    const QRect box = platform::contentGeometry(*rs422box);
    return box.left() + box.width() + 4;
}

// Switches between the two widths and keeps the height. No flag records the view: it counts as
// narrow while the content ends left of rs422box. With that box at 200 and 300 wide, a content
// width of 164 goes to 504, and 504 goes back to 164. This works only while narrowWidth() is less
// than the left edge of rs422box.
void mainwin::vadvanced()
{
    rqallconfig();
    const bool narrow = content_->width() < platform::contentGeometry(*rs422box).left();
    platform::setContentSize(*this, QSize(narrow ? advancedWidth() : narrowWidth(), content_->height()), true);
}

void mainwin::setmidiok(bool ok)
{
    // A repeated report changes nothing, so a ports window hidden in the meantime is not brought
    // back by another false.
    if (ok == fmidiok)
        return;
    fmidiok = ok;
    // The caption always changes with the state, and its redraw shows the lamp.
    showmidi->lit = !ok;
    if (ok) {
        showmidi->setcaption(QStringLiteral("Show Midi I/O"));
    } else {
        showmidi->setcaption(QStringLiteral("Midi Not Enabled"));
        midiio::instance().setvisible(true);
    }
}

bool mainwin::showmidi_MouseDown(int, int)
{
    midiio::instance().togvisible();
    return false;
}

void mainwin::updpoz(const std::string& tc) { mpoz->setcaption(QString::fromStdString(tc)); }

MainView::ConfigMirror& mainwin::configMirror(std::uint8_t block)
{
    switch (block) {
    case 6: return iconfig;
    case 12: return mconfig;
    // Block 5 comes here, but so does any other number: block 7 would write over Uconfig too. A
    // further mirror needs its own case.
    default: return Uconfig;
    }
}

bool mainwin::_RefreshUPDConfig_Action()
{
    // The same request vadvanced makes, without the change of width.
    rqallconfig();
    return true;
}

bool mainwin::_TestRqRevision_Action()
{
    // Sends the same command as the application's RefreshRevision item and a press on the revision
    // box.
    midisr::cmd7e(0x11);
    return true;
}

bool mainwin::_TestGPout_Action()
{
    gpout->testout();
    return true;
}

bool mainwin::_TestRQGPIO_Action()
{
    midisr::cmd7e(0x14);
    return true;
}
