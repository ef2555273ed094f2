/*
 * Builds and runs the window where the user picks and opens a MIDI input and output port. The
 * constructor makes the controls, registers the window with the decoder module as send entry and
 * ports view, then fills the port lists and shows the window. A click on a port lamp opens or
 * closes that port through the CoreMIDI methods, and the two lamp states are reported together as
 * one ready flag. Outgoing messages enter through outlong and outshort, are logged while the
 * window is visible, and go on to the CoreMIDI senders. Input rows arrive through addInputRow.
 */
#include "ports/midiio.h"

#include "controls/qzkey.h"
#include "link/config.h"
#include "link/midisr.h"
#include "link/qzsr.h"
#include "platform/appfolder.h"
#include "platform/desktop.h"
#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "platform/menuhandlers.h"
#include "platform/midikit/midiclient.h"
#include "platform/midikit/midiport.h"
#include "platform/midikit/windowsmidi.h"
#include "platform/windowmanagerhints.h"
#include "ports/midistatus.h"
#include "ports/midithread.h"
#include "ports/mymacmidiport.h"
#include "ports/mywindowsmidiinput.h"
#include "ports/mywindowsmidioutput.h"
#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace {

using Instance = platform::ImplicitInstance<midiio>;

// The numbers are content-area coordinates even when the parent is a group box: GroupBox2 starts
// at left 248 and its list is placed at 263, so the list sits 15 inside the box's edge.
void place(QWidget* w, int left, int top, int width, int height)
{
    platform::placeInContent(*w, QRect(left, top, width, height));
}

QGroupBox* groupBox(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(caption, parent);
    place(box, left, top, width, height);
    return box;
}

QPushButton* pushButton(QWidget* parent, const QString& caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    place(button, left, top, width, height);
    return button;
}

QComboBox* portList(QGroupBox* parent, int left, int top, int width, int height)
{
    auto* box = new QComboBox(parent);
    box->setFont(QApplication::font());  // the box's larger title size is not for its controls
    // A placeholder row until Refreshmidi clears the list and fills in the endpoints.
    box->addItem(QStringLiteral("None"));
    box->setCurrentIndex(0);
    box->setEnabled(true);
    place(box, left, top, width, height);
    return box;
}

qzkey* portLamp(QGroupBox* parent, int left, int top, int width, int height)
{
    auto* lamp = new qzkey(parent);
    lamp->applyPlacedDesign(14);
    place(lamp, left, top, width, height);
    lamp->open();
    return lamp;
}

void setPointSize(QWidget* w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

}  // namespace

// The order matters: Layout makes the content_ widget that CreateControls uses as parent, and
// Event_Open writes to the lists and lamps that CreateControls makes. Showing comes last because
// the resize event it brings uses both traffic logs.
midiio::midiio()
{
    Layout();
    CreateControls();
    midisr::setSendEntry(this);
    midisr::setPortsView(this);
    AddMenuHandlers();
    Event_Open();
    show();
}

midiio::~midiio()
{
    // A closed window goes on a later pass of the event loop, perhaps after
    // its successor took over the send path.
    if (!ifExists() || ifExists() == this) {
        midisr::setSendEntry(nullptr);
        midisr::setPortsView(nullptr);
    }
    // The devices may still signal while they go; let them find no lists.
    wininput.reset();
    winOutput.reset();
    macinport.reset();
}

midiio& midiio::instance() { return Instance::instance(); }

midiio* midiio::ifExists() { return Instance::ifExists(); }

void midiio::Layout()
{
    content_ = platform::addMenuBar(*this, QSize(584, 442));
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    // Minimize button, no close and no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint);
    // An accepted close deletes the window, while the Hide button and an ignored close leave the
    // object and its ports in place.
    setAttribute(Qt::WA_DeleteOnClose);
    platform::keepWindowManagerHints(*this);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Half the content size is taken off the screen's centre. An available area of 1920 x 1040
        // at the origin has its centre at (959, 519), so the window moves to (667, 298).
        move(area.center() - QPoint(584 / 2, 442 / 2));
    }
}

void midiio::CreateControls()
{
    GroupBox1 = groupBox(content_, QStringLiteral("Midi Input"), 5, 0, 231, 79);
    setPointSize(GroupBox1, 12);
    midiin = portList(GroupBox1, 20, 22, 210, 20);
    connect(midiin, &QComboBox::currentIndexChanged, this, [this] { midiin_Change(); });
    minopen = portLamp(GroupBox1, 20, 52, 80, 21);
    connect(minopen, &qzkey::mouseDown, this, [this](int x, int y) { minopen_MouseDown(x, y); });

    GroupBox2 = groupBox(content_, QStringLiteral("Midi Output"), 248, 0, 231, 79);
    setPointSize(GroupBox2, 12);
    MidiOut = portList(GroupBox2, 263, 22, 210, 20);
    connect(MidiOut, &QComboBox::currentIndexChanged, this, [this] { MidiOut_Change(); });
    moutopen = portLamp(GroupBox2, 263, 52, 65, 21);
    connect(moutopen, &qzkey::mouseDown, this, [this](int x, int y) { moutopen_MouseDown(x, y); });

    krefresk = pushButton(content_, QStringLiteral("Refresh"), 494, 7, 80, 20);
    connect(krefresk, &QPushButton::clicked, this, [this] { krefresk_Action(); });
    khide = pushButton(content_, QStringLiteral("Hide"), 484, 414, 80, 20);
    connect(khide, &QPushButton::clicked, this, [this] { khide_Action(); });

    eListin = new TrafficLogView(QStringLiteral("Input Events"), content_);
    place(eListin, 5, 94, 572, 152);
    eListout = new TrafficLogView(QStringLiteral("Output Events"), content_);
    place(eListout, 5, 258, 572, 152);

    kclear = pushButton(content_, QStringLiteral("Clear"), 216, 414, 80, 20);
    connect(kclear, &QPushButton::clicked, this, [this] { kclear_Action(); });
    kinfo = pushButton(content_, QStringLiteral("Info"), 372, 414, 75, 20);
    connect(kinfo, &QPushButton::clicked, this, [this] { kinfo_Action(); });

    GroupBox3 = groupBox(content_, QStringLiteral("mtc"), 494, 39, 80, 43);
    mtcstr = new QLabel(QStringLiteral(" "), GroupBox3);
    mtcstr->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mtcstr->setStyleSheet(QStringLiteral("color: black"));
    mtcstr->setWordWrap(false);
    place(mtcstr, 504, 60, 60, 13);

    PushButton1 = pushButton(content_, QStringLiteral("Save to midiio.txt"), 29, 414, 161, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Owned by this window as its QObject parent. Priority and stack size are merely stored by
    // midithread, which works from a timer.
    midithread1 = new midithread(this);
    midithread1->setPriority(5);
    midithread1->setStackSize(0);
}

void midiio::AddMenuHandlers()
{
    platform::MenuHandlers::addWindowHandler(this, QStringLiteral("HelpManuals"),
                                             [this] { return _HelpManuals_Action(); });
}

void midiio::Event_Open()
{
    // The lists are filled first, as setComboText can only select a row that exists.
    Refreshmidi();
    minopen->setcaption(QStringLiteral("open"));
    moutopen->setcaption(QStringLiteral("open"));

    const QString in = QString::fromStdString(config::getstring("midiin"));
    // An empty name means no port was remembered. The row is selected and the lamp lit here only
    // after the open succeeded, so a port that is gone or fails leaves the selection alone.
    if (!in.isEmpty() && winopenmidiin(in)) {
        setComboText(midiin, in);
        minopen->setlit(true);
    }
    const QString out = QString::fromStdString(config::getstring("midiout"));
    if (!out.isEmpty() && winopenmidiout(out)) {
        setComboText(MidiOut, out);
        moutopen->setlit(true);
    }
}

void midiio::setComboText(QComboBox* box, const QString& text)
{
    // findText gives -1 when no row has exactly this text, and then the current selection stays.
    const int row = box->findText(text, Qt::MatchExactly);
    if (row >= 0)
        box->setCurrentIndex(row);
}

void midiio::closeEvent(QCloseEvent* event)
{
    // The window has no close box: a close that the window system asks for
    // (a window manager that offers one all the same, Alt+F4) hides it as
    // "Hide" does, so its ports and the send path stay. Only the program's
    // own close sequences close it.
    if (event->spontaneous()) {
        event->ignore();
        khide_Action();
        return;
    }
    // The polling timer is stopped before the window goes away, because its tick calls instance(),
    // which would build a new window if none existed.
    Event_Close();
    QWidget::closeEvent(event);
}

void midiio::Event_Close() { midithread1->kill(); }

void midiio::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Event_Resized();
}

void midiio::Event_Resized()
{
    // The 12 is what the placed width leaves free: 584 - 12 = 572, the width given in
    // CreateControls. Heights stay fixed, so only the width follows the window.
    const int w = width() - 12;
    eListin->resize(w, eListin->height());
    eListout->resize(w, eListout->height());
}

void midiio::midiin_Change() {}

void midiio::MidiOut_Change() {}

bool midiio::minopen_MouseDown(int, int)
{
    // The lamp is switched first, so the report uses its new state. The flag needs both lamps:
    // opening the input while the output is dark still reports false.
    macminopen();
    MidiStatus::reportMidiOk(minopen->lit && moutopen->lit);
    return true;
}

bool midiio::moutopen_MouseDown(int, int)
{
    macmoutopen();
    MidiStatus::reportMidiOk(minopen->lit && moutopen->lit);
    return true;
}

void midiio::krefresk_Action() { Refreshmidi(); }

void midiio::khide_Action() { hide(); }

void midiio::kclear_Action()
{
    // PushButton1_Action saves from these same models, so rows cleared here are missing from the
    // next saved file.
    eListin->logModel()->clear();
    eListout->logModel()->clear();
}

void midiio::kinfo_Action()
{
    // Without a Windows device list nothing was ever lost.
    const qint64 data = zovodod ? zovodod->dataLost() : 0;
    const qint64 events = zovodod ? zovodod->eventsLost() : 0;
    platform::desktop().showMessage(QString::number(data) + QStringLiteral(" data blocks lost and ")
                                    + QString::number(events) + QStringLiteral(" events lost."));
}

QString midiio::logFilePath() { return QDir(platform::appFolder()).filePath(QStringLiteral("midiio.txt")); }

void midiio::PushButton1_Action()
{
    const QString path = logFilePath();
    QString why;
    if (!TrafficLog::saveLogs(path, eListin->logModel()->log(), eListout->logModel()->log(), &why))
        platform::desktop().showMessage(QStringLiteral("Couldn't save the traffic logs to %1: %2").arg(path, why));
}

bool midiio::_HelpManuals_Action()
{
    qzsr::openpdffile();
    return true;
}

void midiio::outlong(const ByteBuffer& mb)
{
    // Reported on each long message, so the main window's ready state is renewed without a lamp
    // click. The log row below is written before macoutlong checks the lamp, so it also appears
    // for a message that a closed port drops.
    MidiStatus::reportMidiOk(minopen->lit && moutopen->lit);
    if (isVisible())
        eListout->logModel()->insertTop("Output: Long Data ", mb.bytes());
    macoutlong(mb);
}

// Adds the log row and hands over to outshort0, which sends without logging.
void midiio::outshort(const ByteBuffer& mb)
{
    if (isVisible())
        eListout->logModel()->insertTop("Output: Short Data ", mb.bytes());
    outshort0(mb);
}

void midiio::outshort0(const ByteBuffer& mb) { macoutshort(mb); }

void midiio::Refreshmidi() { macrefreshmidi(); }

void midiio::setvisible(bool visible)
{
    fvisible = visible;
    setVisible(visible);
}

void midiio::togvisible() { setvisible(!fvisible); }

void midiio::addInputRow(const char* label, std::span<const std::uint8_t> bytes)
{
    // The list's own setting, not the window's: rows keep coming while hidden.
    if (!eListin->isHidden())
        eListin->logModel()->insertTop(label, bytes);
}

void midiio::setMtcText(const std::string& text) { mtcstr->setText(QString::fromStdString(text)); }
