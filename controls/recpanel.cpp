/*
 * Keeps the lamps of a track-arm panel in step with the bitmap reccmd, which is the actual state.
 * Clicks change the bitmap and set newcmd; buildcmd or buildmidicmd turns it into a message and
 * clears newcmd. Incoming tallies update the bitmap only while newcmd is false, so they can't
 * overwrite a click not yet sent. alignsize does the layout after every size change and also
 * resets the bitmap.
 */
#include "controls/recpanel.h"

#include "controls/qzkey.h"
#include "controls/recpanellayout.h"
#include "link/midisr.h"

namespace {

const QString kRed = QStringLiteral("red");

qzkey* placedKey(QWidget* parent)
{
    auto* k = new qzkey(parent);
    k->applyPlacedDesign();
    return k;
}

// The width must be set before setheight(), which keeps the current width while it sets the height
// and derives the text size from it.
void place(qzkey* k, const QRect& r)
{
    k->move(r.topLeft());
    k->resize(r.width(), k->height());
    k->setheight(r.height());
}

}  // namespace

recpanel::recpanel(QWidget* parent) : QWidget(parent)
{
    resize(352, 133);
    for (int i = 0; i < kTracks; ++i) {
        qzk[i] = placedKey(this);
        connect(qzk[i], &qzkey::mouseDown, this, [this, i](int x, int y) { qzk_MouseDown(i, x, y); });
    }
    for (int i = 0; i < trackbitmap::kSpecialTracks; ++i) {
        areck[i] = placedKey(this);
        connect(areck[i], &qzkey::mouseDown, this, [this, i](int x, int y) { areck_MouseDown(i, x, y); });
    }
    ArmAll = placedKey(this);
    connect(ArmAll, &qzkey::mouseDown, this, &recpanel::ArmAll_MouseDown);
    Editoff = placedKey(this);
    connect(Editoff, &qzkey::mouseDown, this, &recpanel::Editoff_MouseDown);
    editon = placedKey(this);
    connect(editon, &qzkey::mouseDown, this, &recpanel::editon_MouseDown);
}

bool recpanel::qzk_MouseDown(int index, int, int)
{
    if (index < 0 || index >= kTracks)
        return false;
    // The lamp takes the state toggle() reports instead of flipping itself, so it follows the
    // bitmap. trackbit() adds the bank and gives -1 for a track outside the bitmap.
    qzk[index]->setlit(trackbitmap::toggle(reccmd, trackbit(index)));
    newcmd = true;
    return false;
}

bool recpanel::areck_MouseDown(int index, int, int)
{
    // "I" (index 6) arms nothing.
    if (index < 0 || index > 5)
        return false;
    // Special tracks use their index as the bit number, with no bank added. The panel just raises
    // tarmf, and clearing it is left to the owner.
    areck[index]->setlit(trackbitmap::toggle(reccmd, index));
    newcmd = true;
    tarmf = true;
    return false;
}

bool recpanel::ArmAll_MouseDown(int, int)
{
    // The key flips first because its new state chooses the fill value. The lamps are then read
    // back from the bitmap.
    ArmAll->setlit(!ArmAll->lit);
    trackbitmap::fillpanel(reccmd, ArmAll->lit ? 0xFF : 0x00);
    updrectally();
    newcmd = true;
    return false;
}

// Edit Off and Edit On act as a pair in which lighting one puts out the other. The flags set by
// the two handlers are not cleared by the panel.
bool recpanel::Editoff_MouseDown(int, int)
{
    editofff = true;
    newcmd = true;
    Editoff->setlit(true);
    editon->setlit(false);
    return false;
}

bool recpanel::editon_MouseDown(int, int)
{
    editonf = true;
    editon->setlit(true);
    Editoff->setlit(false);
    return false;
}

void recpanel::Event_Open() { alignsize(); }

// More than a layout: captions and colours are set again, Edit Off is lit and the bitmap's panel
// part is filled with 0. Since setwidth, setheight and setwh all come here, resizing discards the
// arming held in reccmd, while newcmd keeps its value.
void recpanel::alignsize()
{
    const RecPanelLayout l = RecPanelLayout::compute(width(), height(), showarec, showonoff);

    // Hidden keys are still placed, in a row that the visible lamps may then occupy, so visibility
    // has to follow the same flags as the layout.
    for (qzkey* k : {ArmAll, editon, Editoff})
        k->setVisible(showonoff);
    place(ArmAll, l.armAll);
    place(editon, l.editOn);
    place(Editoff, l.editOff);
    ArmAll->setcolor(kRed);
    editon->setcolor(kRed);
    ArmAll->setcaption(QStringLiteral("Arm All"));
    editon->setcaption(QStringLiteral("Edit On"));
    Editoff->setcaption(QStringLiteral("Edit Off"));
    Editoff->setlit(true);

    static const char* const kSpecial[trackbitmap::kSpecialTracks] = {"A1", "A2", "A3", "A4", "V", "A", "I"};
    for (int i = 0; i < trackbitmap::kSpecialTracks; ++i) {
        place(areck[i], l.areck[i]);
        areck[i]->setcolor(kRed);
        areck[i]->setVisible(showarec);
    }
    for (int i = 0; i < trackbitmap::kSpecialTracks; ++i)
        areck[i]->setcaption(QString::fromLatin1(kSpecial[i]));

    for (int i = 0; i < kTracks; ++i) {
        place(qzk[i], l.qzk[i]);
        // With bank1 = 24 the first lamp reads 25. Captions are set only here, so a new bank1
        // shows after the next alignsize(). The 64-bit sum can't overflow for a large bank1.
        qzk[i]->setcaption(QString::number(std::int64_t{bank1} + i + 1));
        qzk[i]->setcolor(kRed);
    }

    // The lamps keep what they show until they are next set.
    trackbitmap::fillpanel(reccmd, 0);
}

// Replaces the bitmap even while a click is pending and leaves newcmd as it is.
void recpanel::setreccmd(std::span<const std::uint8_t> bytes, std::int32_t n)
{
    trackbitmap::copyfrom(reccmd, bytes, n);
    updrectally();
}

std::string recpanel::buildcmd()
{
    // Taking the command counts as sending it: from here on parserectally() accepts tallies again.
    newcmd = false;
    return trackbitmap::buildcmd(reccmd);
}

void recpanel::parsereccmd(std::span<const std::uint8_t> msg)
{
    // Refreshes the lamps whenever a message was taken, changed or not.
    if (trackbitmap::load(reccmd, msg).has_value())
        updrectally();
}

// setlit() ignores an unchanged state, so only lamps that differ from the bitmap are repainted.
void recpanel::updrectally()
{
    for (int i = 0; i < kTracks; ++i)
        qzk[i]->setlit(trackbitmap::isset(reccmd, trackbit(i)));
    for (int i = 0; i < trackbitmap::kSpecialTracks; ++i)
        areck[i]->setlit(trackbitmap::isset(reccmd, i));
}

void recpanel::parserectally(std::span<const std::uint8_t> msg)
{
    if (newcmd)
        return;
    // load() gives no value for a message it did not take and false for one that changed nothing;
    // both skip the lamps.
    if (trackbitmap::load(reccmd, msg).value_or(false))
        updrectally();
}

// Reports the bitmap without touching newcmd, so a pending click stays pending.
std::string recpanel::buildrectally(std::uint8_t sel) const
{
    return trackbitmap::buildrectally(reccmd, sel);
}

void recpanel::setwidth(std::int32_t w)
{
    resize(w, height());
    alignsize();
}

void recpanel::setheight(std::int32_t h)
{
    resize(width(), h);
    alignsize();
}

// Sets both sizes before a single layout, where setwidth() and setheight() in turn would do two.
void recpanel::setwh(std::int32_t w, std::int32_t h)
{
    resize(w, h);
    alignsize();
}

ByteBuffer recpanel::buildmidicmd()
{
    newcmd = false;
    midimb = trackbitmap::midicmd(reccmd, midisr::midiidbyte);
    return midimb;
}

// Shares midimb with buildmidicmd(), so it replaces the last command there, but it leaves newcmd
// alone.
ByteBuffer recpanel::buildmiditally()
{
    midimb = trackbitmap::miditally(reccmd, midisr::midiidbyte);
    return midimb;
}
