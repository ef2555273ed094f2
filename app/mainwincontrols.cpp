// The main window's 44 controls: their design as one table, the loop that
// builds them, and the one place where their handlers are bound.

#include "app/clickablegroupbox.h"
#include "app/mainwin.h"
#include "controls/led8h.h"
#include "controls/mselect.h"
#include "controls/qzkey.h"
#include "controls/tckey.h"
#include "platform/menubar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <iterator>

namespace {

using K = mainwin::Kind;

// Creation order. Text sizes of lit buttons are replaced from their height
// when they open.
constexpr mainwin::ControlDesign kControls[] = {
    {"GroupBox1", -1, K::GroupBox, nullptr, 4, 237, 180, 98, "Midi Machine Control", 0, true},
    {"locatek", -1, K::LitButton, "GroupBox1", 130, 306, 45, 22, "Caption", 14, true},
    {"mpoz", -1, K::PositionDisplay, "GroupBox1", 23, 262, 140, 34, "Caption", 0, true},
    {"kcmd", 0, K::LitButton, "GroupBox1", 75, 306, 39, 22, "Caption", 14, true},
    {"kcmd", 1, K::LitButton, "GroupBox1", 15, 306, 39, 22, "Caption", 14, true},
    {"revbox", -1, K::GroupBox, nullptr, 4, 340, 180, 44, "Revision", 0, true},
    {"mainrev", -1, K::StaticText, "revbox", 9, 368, 166, 16, "mainrev", 11, true},
    {"corerev", -1, K::StaticText, "revbox", 9, 354, 166, 16, "corerev", 11, true},
    {"gb1", -1, K::GroupBox, nullptr, 3, 0, 180, 224, "KORVA Config", 0, true},
    {"modebox", -1, K::GroupBox, "gb1", 12, 60, 160, 70, "Mode", 12, true},
    {"Mode", 0, K::RadioButton, "modebox", 17, 77, 142, 16, "Virtual Machine", 12, true},
    {"Mode", 1, K::RadioButton, "modebox", 18, 95, 142, 16, "Untitled", 12, true},
    {"Mode", 2, K::RadioButton, "modebox", 18, 112, 142, 16, "LTC->MTC(USB)", 12, true},
    {"Desc", -1, K::ListBox, "gb1", 12, 132, 162, 88, nullptr, 10, true},
    {"rs422dir", -1, K::Selector, "gb1", 12, 21, 100, 40, nullptr, -1, true},
    {"usbbox", -1, K::GroupBox, nullptr, 196, 108, 221, 334, "USB Midi", 0, true},
    {"midiid", -1, K::Selector, "usbbox", 201, 125, 100, 40, nullptr, -1, true},
    {"onpoz", -1, K::Selector, "usbbox", 202, 165, 100, 40, nullptr, -1, true},
    {"miditc", -1, K::Selector, "usbbox", 202, 205, 100, 40, nullptr, -1, true},
    {"tallyrq", -1, K::Selector, "usbbox", 202, 245, 100, 40, nullptr, -1, true},
    {"rxlocate", -1, K::Selector, "usbbox", 201, 285, 100, 40, nullptr, -1, true},
    {"mreccmd", -1, K::Selector, "usbbox", 201, 325, 100, 40, nullptr, -1, true},
    {"mmididrv", -1, K::Selector, "usbbox", 201, 365, 96, 40, nullptr, -1, true},
    {"mprotocol", -1, K::Selector, "usbbox", 201, 390, 96, 40, nullptr, -1, true},
    {"mlatency", -1, K::Selector, "usbbox", 309, 125, 96, 40, nullptr, -1, true},
    {"rs422box", -1, K::GroupBox, nullptr, 421, 108, 113, 429, "RS-422", 0, true},
    {"connector", -1, K::Selector, "rs422box", 421, 128, 100, 40, nullptr, -1, true},
    {"devid", -1, K::Selector, "rs422box", 427, 179, 100, 40, nullptr, -1, true},
    {"ireccmd", -1, K::Selector, "rs422box", 421, 227, 100, 40, nullptr, -1, true},
    {"ireclen", -1, K::Selector, "rs422box", 421, 265, 100, 40, nullptr, -1, true},
    {"stopcmd", -1, K::Selector, "rs422box", 421, 304, 100, 40, nullptr, -1, true},
    {"dlbox", -1, K::GroupBox, nullptr, 197, 450, 221, 87, "Download", 16, true},
    {"Download", -1, K::PushButton, "dlbox", 211, 478, 80, 22, "Enable", 16, true},
    {"Firmware", -1, K::PushButton, "dlbox", 311, 478, 98, 22, "Select File", 16, false},
    {"KReset", -1, K::PushButton, "dlbox", 211, 512, 80, 22, "Reset", 16, true},
    {"DCount", -1, K::RightAlignedText, "dlbox", 311, 512, 98, 20, "", 16, true},
    {"gpout", -1, K::LedStrip, nullptr, 3, 440, 191, 46, nullptr, -1, true},
    {"gpin", -1, K::LedStrip, nullptr, 4, 490, 191, 52, nullptr, -1, true},
    {"masterbox", -1, K::GroupBox, nullptr, 197, 0, 337, 100, "Master", 0, true},
    {"reference", -1, K::Selector, "masterbox", 202, 18, 96, 40, nullptr, -1, true},
    {"tcgstd", -1, K::Selector, "masterbox", 310, 18, 96, 40, nullptr, -1, true},
    {"tcsource", -1, K::Selector, "masterbox", 202, 58, 96, 35, nullptr, -1, true},
    {"vidrate1", -1, K::Selector, "masterbox", 310, 60, 96, 40, nullptr, -1, true},
    {"showmidi", -1, K::LitButton, nullptr, 6, 396, 178, 32, "Caption", 0, true},
};

// Gives the key under which a control is stored and later fetched by take(). A negative index
// means a single control and leaves the name bare; otherwise the index follows in parentheses, so
// the row {"kcmd", 1} becomes "kcmd(1)".
QString controlName(const mainwin::ControlDesign& d)
{
    const QString name = QString::fromLatin1(d.name);
    return d.index < 0 ? name : name + QStringLiteral("(%1)").arg(d.index);
}

// The sign of the size selects the case: a negative one (-1 for "rs422dir") leaves the widget's
// font alone, 0 ("revbox") hands over the application font as it is, and a positive one ("Desc",
// 10) sets that many pixels.
void applyTextSize(QWidget& w, int pixels)
{
    if (pixels < 0)
        return;
    QFont f = QApplication::font();
    // QFont::setPixelSize accepts only sizes above zero, so 0 has to skip it.
    if (pixels > 0)
        f.setPixelSize(pixels);
    w.setFont(f);
}

// Shared by the left-aligned and right-aligned text kinds. The caller chooses the horizontal
// alignment only; vertical centring is added here, because setAlignment replaces both directions
// at once.
QLabel* staticText(const QString& text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);  // texts from the unit are never markup
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setWordWrap(false);
    // The style sheet overrides the palette, so the text stays black under a desktop theme with
    // light text.
    label->setStyleSheet(QStringLiteral("color: black"));
    return label;
}

// Only a vertical scroll bar can appear, and rows can be neither dragged out nor dropped in. Font,
// place and enabled state come later, from the loop in _CreateControls0.
QListWidget* listBox(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::StyledPanel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    return list;
}

// Makes the control of one row, not yet placed.
QWidget* make(const mainwin::ControlDesign& d, QWidget* parent)
{
    // Only some kinds use the caption: group boxes, texts, radio buttons and push buttons. Lit
    // buttons and the position display ignore the "Caption" in their rows, and the kinds with a
    // null caption do not read it at all.
    const QString caption = d.caption ? QString::fromLatin1(d.caption) : QString();
    switch (d.kind) {
    case K::GroupBox: return new ClickableGroupBox(caption, parent);
    case K::LitButton: {
        auto* key = new qzkey(parent);
        // These controls receive their text size here, and the building loop therefore leaves them
        // out of applyTextSize.
        key->applyPlacedDesign(d.textsize);
        return key;
    }
    case K::PositionDisplay: {
        auto* display = new tckey(parent);
        display->applyPlacedDesign(d.textsize);
        display->tallychange = true;
        display->statuschange = true;
        return display;
    }
    case K::StaticText: return staticText(caption, Qt::AlignLeft, parent);
    case K::RightAlignedText: return staticText(caption, Qt::AlignRight, parent);
    case K::RadioButton: return new QRadioButton(caption, parent);
    case K::ListBox: return listBox(parent);
    case K::Selector: return new mselect(parent);
    case K::PushButton: {
        auto* button = new QPushButton(caption, parent);
        // With both off, Qt does not treat the button as a dialog's default one, which Enter would
        // press.
        button->setAutoDefault(false);
        button->setDefault(false);
        return button;
    }
    case K::LedStrip: return new led8h(parent);
    }
    // Each case above returns, so only a kind without a case gets here. A new Kind needs its own
    // case, since _CreateControls0 dereferences the result at once.
    return nullptr;
}

// The control's own open behaviour, once it stands at its design place.
void open(const mainwin::ControlDesign& d, QWidget& w)
{
    // The casts are unchecked and rely on make() having built the matching class for the same row,
    // so the two switches must change together. The position display is opened as a qzkey, which
    // requires tckey to derive from it. Plain Qt widgets need no opening step.
    switch (d.kind) {
    case K::LitButton:
    case K::PositionDisplay: static_cast<qzkey&>(w).open(); break;
    case K::Selector: static_cast<mselect&>(w).open(); break;
    case K::LedStrip: static_cast<led8h&>(w).open(); break;
    default: break;
    }
}

// Finds an element's position by comparing pointers. With kcmd, the second key gives 1; a pointer
// that is not in the array would give N, here 2, which is no valid index. The callers below pass
// only pointers read from the same array.
template <typename T, std::size_t N>
int indexIn(const std::array<T*, N>& array, const T* element)
{
    return static_cast<int>(std::distance(array.begin(), std::find(array.begin(), array.end(), element)));
}

}  // namespace

// The span refers to the static table itself, so it stays valid for the whole run and lists the
// rows in creation order.
std::span<const mainwin::ControlDesign> mainwin::controlDesigns() { return kControls; }

// Works in three passes: build every row in table order, store the widgets in the members, then
// connect the handlers. Because connecting comes last, signals sent while controls are being built
// or opened do not reach the handlers bound here.
void mainwin::_CreateControls0()
{
    // Serves two lookups, a row's parent box and then the members. It does not own the widgets;
    // their Qt parents do.
    QHash<QString, QWidget*> made;
    for (const ControlDesign& d : kControls) {
        // A box must stand above the rows that name it: value() returns null for a name not yet
        // made, and the control would then have no parent. So "gb1" precedes "modebox", which
        // precedes "Mode(0)".
        QWidget* parent = d.box ? made.value(QString::fromLatin1(d.box)) : content_;
        QWidget* w = make(d, parent);
        w->setObjectName(controlName(d));
        if (d.kind != Kind::LitButton && d.kind != Kind::PositionDisplay)
            applyTextSize(*w, d.textsize);
        // Table positions count from the window's content area, not from the enclosing box:
        // "Mode(1)" has top 95 although its box is only 70 high and starts at 60.
        platform::placeInContent(*w, QRect(d.left, d.top, d.width, d.height));
        w->setEnabled(d.enabled);
        // Has to follow the placing, because lit buttons derive their text size from their height
        // when they open.
        open(d, *w);
        // Names must be unique, since a second insert under the same key would replace the first
        // widget.
        made.insert(w->objectName(), w);
    }

    // T is deduced from the member, so the cast also checks that the row's kind fits the declared
    // type. A misspelt name or a wrong class both yield null, which the assertion catches in debug
    // builds.
    auto take = [&made]<typename T>(T*& member, const char* name) {
        member = qobject_cast<T*>(made.value(QString::fromLatin1(name)));
        Q_ASSERT(member);
    };
    take(GroupBox1, "GroupBox1");
    take(locatek, "locatek");
    take(mpoz, "mpoz");
    // Array elements are fetched under the suffixed names that controlName() produced.
    take(kcmd[0], "kcmd(0)");
    take(kcmd[1], "kcmd(1)");
    take(revbox, "revbox");
    take(mainrev, "mainrev");
    take(corerev, "corerev");
    take(gb1, "gb1");
    take(modebox, "modebox");
    take(Mode[0], "Mode(0)");
    take(Mode[1], "Mode(1)");
    take(Mode[2], "Mode(2)");
    take(Desc, "Desc");
    take(rs422dir, "rs422dir");
    take(usbbox, "usbbox");
    take(midiid, "midiid");
    take(onpoz, "onpoz");
    take(miditc, "miditc");
    take(tallyrq, "tallyrq");
    take(rxlocate, "rxlocate");
    take(mreccmd, "mreccmd");
    take(mmididrv, "mmididrv");
    take(mprotocol, "mprotocol");
    take(mlatency, "mlatency");
    take(rs422box, "rs422box");
    take(connector, "connector");
    take(devid, "devid");
    take(ireccmd, "ireccmd");
    take(ireclen, "ireclen");
    take(stopcmd, "stopcmd");
    take(dlbox, "dlbox");
    take(Download, "Download");
    take(Firmware, "Firmware");
    take(KReset, "KReset");
    take(DCount, "DCount");
    take(gpout, "gpout");
    take(gpin, "gpin");
    take(masterbox, "masterbox");
    take(reference, "reference");
    take(tcgstd, "tcgstd");
    take(tcsource, "tcsource");
    take(vidrate1, "vidrate1");
    take(showmidi, "showmidi");

    // Comes after every take(), because the members are the senders of the connections.
    bindHandlers();
}

// Each connection has the window as its context object, so Qt drops it when the window is
// destroyed and no lambda runs with a dead `this`.
void mainwin::bindHandlers()
{
    connect(locatek, &qzkey::mouseDown, this, [this](int x, int y) { locatek_MouseDown(x, y); });
    // One handler per control array; it learns the element from the control.
    for (qzkey* key : kcmd)
        connect(key, &qzkey::mouseDown, this,
                [this, key](int x, int y) { kcmd_MouseDown(indexIn(kcmd, key), x, y); });
    // The cast holds because make() builds every group box as a ClickableGroupBox; the member's
    // own type does not offer mouseDown.
    connect(static_cast<ClickableGroupBox*>(revbox), &ClickableGroupBox::mouseDown, this,
            [this](int x, int y) { revbox_MouseDown(x, y); });
    // clicked is sent for a user's click but not for setChecked(), so selecting a mode from code
    // does not run Mode_Action.
    for (QRadioButton* button : Mode)
        connect(button, &QRadioButton::clicked, this, [this, button] { Mode_Action(indexIn(Mode, button)); });
    connect(rs422dir, &mselect::action1, this, [this] { rs422dir_action1(); });
    connect(Download, &QPushButton::clicked, this, [this] { Download_Action(); });
    connect(Firmware, &QPushButton::clicked, this, [this] { Firmware_Action(); });
    connect(KReset, &QPushButton::clicked, this, [this] { KReset_Action(); });
    connect(gpout, &led8h::action, this, [this](quint8 value) { gpout_action(value); });
    connect(showmidi, &qzkey::mouseDown, this, [this](int x, int y) { showmidi_MouseDown(x, y); });
}
