// The configuration panel: the nineteen selectors bound to the unit's
// configuration blocks, the read-back, the mode presets and the description.

#include "app/mainwin.h"
#include "controls/mselect.h"
#include "link/midisr.h"
#include "platform/menubar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// In these lists an item's position is the value: updconf uses a configuration byte directly as
// the index, and mode2config and upddesc test fixed indexes. Adding an item in the middle or
// reordering a list changes the meaning of both.
constexpr const char* kRs422dir[] = {"Output-Controller", "Input-Device"};
constexpr const char* kReference[] = {"Video", "LTC", "USB Midi"};
constexpr const char* kVidrate1[] = {"25 fps", "30 fps", "24 fps", "24.98 fps", "29.97 fps", "23.98 fps"};
constexpr const char* kTcgstd[] = {"PAL 25", "SMPTE", "FILM 24i", "SMPTE Drop"};
constexpr const char* kTcsource[] = {"Virtual Mcn", "RS-422", "USB Midi", "LTC Reader"};
constexpr const char* kMidiid[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", "10", "11", "12", "13", "14", "15", "16", "7F-All"};
// The unit's own texts: the quarters that end in 25 are written with a comma.
constexpr const char* kMlatency[] = {"-2.00", "-1.75", "-1.50", "-1,25", "-1.00", "-0.75", "-0.50",
                                     "-0,25", "0.00",  "0,25",  "0.50",  "0.75",  "1.00",  "1,25",
                                     "1.50",  "1.75",  "2.00",  "2,25",  "2.50",  "2.75",  "3.00",
                                     "3,25",  "3.50",  "3.75",  "4.00"};
constexpr const char* kOnpoz[] = {"Off", "Full Repeat", "Full Change", "MMC Locate"};
constexpr const char* kMiditc[] = {"On", "Off"};
constexpr const char* kTallyrq[] = {"None", "Record", "Input & Mute", "All"};
constexpr const char* kRxlocate[] = {"Locate", "Position"};
constexpr const char* kMreccmd[] = {"Virtual Mcn", "RS422", "USB Midi"};
constexpr const char* kMprotocol[] = {"MMC", "Hui"};
constexpr const char* kMmididrv[] = {"Class Driver", "Nuendo"};
constexpr const char* kConnector[] = {"Follow In/Out", "Controller O/P", "Device I/P"};
constexpr const char* kDevid[] = {"Cmd Port", "Nuendo SS", "Nuendo TM", "3324",     "DA-88",
                                  "A-500",    "Virtual VTR", "Bonsaidrive", "Protools", "X-Dubber"};
constexpr const char* kIreccmd[] = {"Virtual Mcn", "RS-422", "USB Midi"};
constexpr const char* kIreclen[] = {"8 Track",  "16 Track", "24 Track", "32 Track",
                                    "40 Track", "48 Track", "56 Track", "64 Track"};
constexpr const char* kStopcmd[] = {"Stop", "Jog @ Zero"};

constexpr int kDescWidth = -1;
constexpr int kDesignSize = 0;

// In the order the window fills them.
const mainwin::SelectorDesign kSelectors[] = {
    {&mainwin::rs422dir, "rs422dir", "RS422 Direction", 6, 10, kDescWidth, false, kRs422dir},
    {&mainwin::reference, "reference", "Reference", 5, 0, 100, true, kReference},
    {&mainwin::vidrate1, "vidrate1", "Ref Rate", 5, 7, 100, false, kVidrate1},
    {&mainwin::tcgstd, "tcgstd", "Timecode Standard", 5, 2, 100, true, kTcgstd},
    {&mainwin::tcsource, "tcsource", "Timecode Source", 5, 1, 100, true, kTcsource},
    {&mainwin::midiid, "midiid", "Midi ID", 12, 6, 100, true, kMidiid},
    {&mainwin::mlatency, "mlatency", "Midi Latency", 12, 8, 100, true, kMlatency},
    {&mainwin::onpoz, "onpoz", "On Poz Change", 12, 2, 100, true, kOnpoz},
    {&mainwin::miditc, "miditc", "MTC Timecode", 12, 1, 100, true, kMiditc},
    {&mainwin::tallyrq, "tallyrq", "Tally Rq", 12, 3, 100, true, kTallyrq},
    {&mainwin::rxlocate, "rxlocate", "Rx Locate Cmd", 12, 4, 100, true, kRxlocate},
    {&mainwin::mreccmd, "mreccmd", "Record Cmds", 12, 5, 100, true, kMreccmd},
    {&mainwin::mprotocol, "mprotocol", "Midi Protocol", 12, 7, 100, true, kMprotocol},
    {&mainwin::mmididrv, "mmididrv", "Midi Driver", 5, 6, 100, true, kMmididrv},
    {&mainwin::connector, "connector", "Connector", 5, 4, 100, true, kConnector},
    {&mainwin::devid, "devid", "Device ID", 5, 3, kDesignSize, true, kDevid},
    {&mainwin::ireccmd, "ireccmd", "Record Cmds", 6, 20, kDesignSize, true, kIreccmd},
    {&mainwin::ireclen, "ireclen", "Record Length", 6, 5, kDesignSize, true, kIreclen},
    {&mainwin::stopcmd, "stopcmd", "Stop Cmd", 6, 3, kDesignSize, true, kStopcmd},
};

// Returns -1 when the selector shows no item, so callers need a branch for that case.
int shown(const mselect& s) { return s.Cb1->currentIndex(); }

// Selecting the item already shown is no change. Qt raises none for a row,
// but does for "no item" over "no item".
void select(mselect& s, int item)
{
    if (item != s.Cb1->currentIndex())
        s.Cb1->setCurrentIndex(item);
}

// A byte with no item in the selector shows no item.
void showByte(mselect& s, std::uint8_t value)
{
    // For example, vidrate1 has six items: byte 5 shows "23.98 fps", while byte 6 gives -1 and
    // empties the display.
    select(s, value < s.Cb1->count() ? value : -1);
}

// Keeps the widget's current size, so widths set by fillSelectors survive the placing.
void moveTo(QWidget& w, int left, int top) { platform::placeInContent(w, QRect(QPoint(left, top), w.size())); }

}  // namespace

std::span<const mainwin::SelectorDesign> mainwin::selectorDesigns() { return kSelectors; }

// Turns each table row into a working selector: size, title, items, first selection, then the
// configuration byte it stands for. It appends items without clearing the list, so it is meant to
// run once per window.
void mainwin::fillSelectors()
{
    for (const SelectorDesign& d : kSelectors) {
        mselect& s = *(this->*d.selector);
        if (d.width == kDescWidth)
            s.setwidth(Desc->width());
        else if (d.width != kDesignSize)
            s.setwidth(d.width);
        s.GB1->setTitle(QString::fromLatin1(d.caption));
        for (const char* item : d.items)
            s.Cb1->addItem(QString::fromLatin1(item));
        // A Qt combo box normally makes the first item added to it current on its own, so the "no
        // item" case has to be set explicitly.
        if (d.startsOnFirstItem) {
            select(s, 0);
        } else {
            // The list shows no item from the start: nothing was chosen, so
            // nothing changed.
            const QSignalBlocker quiet(s.Cb1);
            select(s, -1);
        }
        // Block and offset name the same byte that updconf reads: rs422dir has block 6, offset 10,
        // and is shown from iconfig[10]. A change in the table needs the matching change there.
        s.Type = d.block;
        s.offset = d.offset;
    }
}

// Stacks the selectors in two columns that share midiid's top and row height. It runs after
// fillSelectors, once the selectors have their final widths.
void mainwin::placeSelectors()
{
    const QRect id = platform::contentGeometry(*midiid);
    const int h = id.height();
    moveTo(*mlatency, platform::contentGeometry(*mlatency).left(), id.top());
    // With midiid at 20 and a height of 40, onpoz goes to 60, miditc to 100, and so on down to
    // mprotocol at 260 and mmididrv at 300.
    int y = id.top() + h;
    for (mselect* s : {onpoz, miditc, tallyrq, rxlocate, mreccmd, mprotocol}) {
        moveTo(*s, id.left(), y);
        y += h;
    }
    moveTo(*mmididrv, id.left(), y);

    // The second column starts level with midiid again, so its rows line up with the first. The
    // four selectors below connector keep their own rows even though upddesc shows only two of
    // them at a time.
    y = id.top();
    moveTo(*connector, platform::contentGeometry(*connector).left(), y);
    y += h;
    const int left = platform::contentGeometry(*connector).left();
    for (mselect* s : {devid, ireccmd, ireclen, stopcmd}) {
        moveTo(*s, left, y);
        y += h;
    }
}

// Sends the requests only and changes no selector itself; the values appear when updconf copies
// the mirrors into the selectors.
void mainwin::rqallconfig()
{
    midisr::rqconfig(0x15, 0);
    midisr::rqconfig(0x16, 0);
    midisr::rqconfig(0x16, 8);
    midisr::rqconfig(0x16, 0x10);
    midisr::rqconfig(0x1C, 0);
    midisr::rqconfig(0x1C, 8);
    midisr::cmd7e(0x11);
}

// Shows the three mirrors on the selectors. The update flag is up for the whole pass, marking
// these changes as coming from the unit rather than the user.
void mainwin::updconf()
{
    midisr::update = true;
    showByte(*reference, Uconfig[0]);
    showByte(*tcsource, Uconfig[1]);
    showByte(*tcgstd, Uconfig[2]);
    showByte(*devid, Uconfig[3]);
    showByte(*connector, Uconfig[4]);
    showByte(*mmididrv, Uconfig[6]);
    showByte(*vidrate1, Uconfig[7]);
    showByte(*ireclen, iconfig[5]);
    showByte(*ireccmd, iconfig[20]);
    showByte(*stopcmd, iconfig[3]);
    showByte(*rs422dir, iconfig[10]);
    showByte(*miditc, mconfig[1]);
    showByte(*onpoz, mconfig[2]);
    showByte(*tallyrq, mconfig[3]);
    showByte(*rxlocate, mconfig[4]);
    showByte(*mreccmd, mconfig[5]);
    showByte(*midiid, mconfig[6]);
    showByte(*mprotocol, mconfig[7]);
    showByte(*mlatency, mconfig[8]);
    // Has to follow the selectors, because the description is worked out from what they show and
    // not from the mirrors.
    upddesc();
    midisr::update = false;
}

void mainwin::Mode_Action(int index)
{
    // Stored first, since mode2config reads the preset from umode.
    umode = index;
    mode2config();
}

// The middle preset depends on the direction, so a new direction applies the current preset again.
void mainwin::rs422dir_action1() { mode2config(); }

void mainwin::updrs422dir() {}

// Applies the current preset by moving selectors. It sets only the ones named in each case, so
// values from an earlier preset stay: going from preset 1 to 0 changes tcsource but leaves mreccmd
// or ireccmd as it was.
void mainwin::mode2config()
{
    switch (umode) {
    case 0: select(*tcsource, 0); break;
    case 1:
        // With RS422 as input, both timecode and record commands are set to "USB Midi". Otherwise,
        // also when no direction is shown, tcsource becomes "RS-422" and mreccmd becomes "RS422".
        if (shown(*rs422dir) == 1) {
            select(*tcsource, 2);
            select(*ireccmd, 2);
        } else {
            select(*tcsource, 1);
            select(*mreccmd, 1);
        }
        break;
    case 2: select(*tcsource, 3); break;
    default: break;
    }
    // Called for every preset, even one that moved no selector, because the direction may have
    // changed.
    upddesc();
}

// Rebuilds the description from the selectors shown, and adapts the RS-422 box and the middle mode
// button to the direction. For output with mreccmd 1 and tcsource 1 the rows are "RS422 Output",
// "RS422 Track Arming from DAW", "DAW follows RS422" and "LTC O/P follows RS422".
void mainwin::upddesc()
{
    const int d = shown(*rs422dir);
    auto row = [this](const char* text) { Desc->addItem(QString::fromLatin1(text)); };

    Desc->clear();
    // Only index 1 counts as input; index 0 and "no item" both take the output branch. Each branch
    // sets the visibility of all four selectors, so switching back and forth leaves none behind.
    if (d == 1) {
        rs422box->setTitle(QStringLiteral("RS-422 Input"));
        devid->setVisible(true);
        ireccmd->setVisible(true);
        ireclen->setVisible(false);
        stopcmd->setVisible(false);
        Mode[1]->setText(QStringLiteral("RS422->Midi(USB)"));
        row("RS422 Input");
        // Record commands from RS-422 itself, index 1, add no row.
        switch (shown(*ireccmd)) {
        case 0: row("VM Track Arming from RS422"); break;
        case 2: row("DAW Track Arming from RS422"); break;
        default: break;
        }
    } else {
        rs422box->setTitle(QStringLiteral("RS-422 Output"));
        row("RS422 Output");
        devid->setVisible(false);
        ireccmd->setVisible(false);
        ireclen->setVisible(true);
        stopcmd->setVisible(true);
        Mode[1]->setText(QStringLiteral("Midi(USB) -> RS422"));
    }

    switch (shown(*mreccmd)) {
    case 0: row("VM Track Arming from DAW"); break;
    case 1:
        // Arming RS422 tracks is described only when RS422 is the output.
        if (d != 1)
            row("RS422 Track Arming from DAW");
        break;
    case 2: row("DAW Track arming from DAW"); break;
    default: break;
    }

    switch (shown(*tcsource)) {
    case 0:
        row("VM Controlled by DAW");
        row("DAW follows VM");
        if (d == 1)
            row("VM Controlled by RS422");
        row("LTC O/P follows VM");
        break;
    case 1:
        row("DAW follows RS422");
        row("LTC O/P follows RS422");
        break;
    case 2:
        row("DAW controlled by RS422");
        row("LTC O/P follows DAW");
        break;
    case 3:
        row("DAW follows LTC I/P");
        row("LTC O/P follows LTC I/P");
        break;
    default: break;
    }

    // The position sent out on RS422 needs a row only for output. Source 1 is RS-422 itself, so it
    // adds none.
    if (d != 1) {
        switch (shown(*tcsource)) {
        case 0: row("RS422 Position from VM"); break;
        case 2: row("RS422 Position from DAW"); break;
        case 3: row("RS422 Position from LTC"); break;
        default: break;
        }
    }
}
