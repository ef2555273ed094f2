/*
 * Decodes incoming MIDI and passes the results to two views that may be absent: MainView gets unit
 * replies and timecode, PortsView gets log rows and the raw quarter-frame text. parsemidimb3 looks
 * at the top bit of the first byte: if set, the buffer goes to parsemidi, otherwise it continues a
 * split system-exclusive message. Split messages collect in the shared sysxmb, sysxlen and
 * sysxoverflow until an F7 hands them to parsesysx, which picks unitmessage or realtimemessage by
 * the second byte. A 7F reply also drives the firmware download.
 */
#include "link/mainview.h"
#include "link/midisr.h"
#include "link/midisr_targets.h"
#include "link/portsview.h"
#include "link/qzsr.h"

#include <algorithm>

namespace midisr {
namespace {

void logrow(const char* label, std::span<const std::uint8_t> bytes)
{
    if (PortsView* view = portsTarget())
        view->addInputRow(label, bytes);
}

ByteBuffer& reassembly()
{
    // Makes the buffer on first use, so data may arrive before anyone has called init().
    if (!sysxmb)
        init();
    return *sysxmb;
}

// "hh:mm:ss:ff" with each field as the characters 48 + tens and 48 + units.
std::string tctext(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t f)
{
    std::string out;
    out.reserve(11);
    for (std::int32_t v : {h, m, s, f}) {
        if (!out.empty())
            out += ':';
        out += static_cast<char>(48 + v / 10);
        out += static_cast<char>(48 + v % 10);
    }
    return out;
}

// Where the data of a received system-exclusive message ends: before its F7.
std::int32_t dataend(std::span<const std::uint8_t> msg)
{
    const auto n = static_cast<std::int32_t>(msg.size());
    return (n > 1 && msg.back() == 0xF7) ? n - 1 : n;
}

// A received unit message after unpacking, with the payload bytes that were
// really in it: payload byte k counts only when its packed place lay before
// the closing F7.
class UnitReply {
public:
    explicit UnitReply(std::span<const std::uint8_t> bytes) : mb_(bytes)
    {
        // Taken from the message as received, because has() compares packed positions while p()
        // reads unpacked ones.
        end_ = dataend(bytes);
        m72h8(mb_);
    }
    std::int32_t count() const { return mb_.get(4); }
    // Seven payload bytes take eight packed places: byte 6 sits at 11 and byte 7 at 13, so byte 7
    // counts only when end_ is at least 14.
    bool has(std::int32_t k) const { return k >= 0 && 5 + k + k / 7 < end_; }
    std::uint8_t p(std::int32_t k) const { return mb_.get(5 + k); }

private:
    ByteBuffer mb_;
    std::int32_t end_ = 0;
};

void revisionreply(const UnitReply& reply, MainView& main)
{
    // Any N but 6 reads the Main part at the same offsets, when the message holds them.
    const bool core = reply.has(5) && reply.count() >= 6;
    // A count of 6 means there is no Main part. Otherwise byte 9, the last one shown, must be
    // present, which implies bytes 6 to 8 are too.
    const bool mainpart = reply.count() == 6 || reply.has(9);
    if (!core || !mainpart)
        return;  // too short: shows nothing that was not in it
    auto h = [&](int k) { return qzsr::byte2hex(reply.p(k)); };
    main.setCorerev("Core " + h(2) + "." + h(3) + " Build " + h(4) + "." + h(5) + " HW " + h(0)
                    + "." + h(1));
    // Clears the caption, so a Main revision from an earlier reply does not linger.
    if (reply.count() == 6)
        main.setMainrev("");
    else
        main.setMainrev("Main " + h(6) + "." + h(7) + " Build " + h(8) + "." + h(9));
}

void configreply(std::uint8_t block, const UnitReply& reply, MainView& main)
{
    MainView::ConfigMirror& mirror = main.configMirror(block);
    // Payload byte 0 is the first mirror index and the rest are values, so a count of N brings N -
    // 1 of them. With count 4 and index 10, payload bytes 1 to 3 land in mirror[10] to mirror[12].
    for (std::int32_t i = 0; i <= reply.count() - 2; ++i) {
        if (!reply.has(0) || !reply.has(1 + i))
            break;
        const std::int32_t at = reply.p(0) + i;
        // The index comes from the message, so places past the end of the mirror are skipped.
        if (at < static_cast<std::int32_t>(mirror.size()))
            mirror[static_cast<std::size_t>(at)] = reply.p(1 + i);
    }
    main.updconf();
}

void unitmessage(std::span<const std::uint8_t> msg)
{
    if (msg.size() < 4)
        return;
    const std::uint8_t code = msg[3];
    if (code == 0x7E)
        return;  // NAK: the download waits for the next ACK
    if (code == 0x7F) {
        // Handled before the main window is looked up, so a download goes on even with no view
        // connected.
        if (downfw)
            binsend();
        return;
    }
    MainView* main = mainTarget();
    if (!main || dataend(msg) < 5)
        return;  // no count byte
    const UnitReply reply(msg);
    switch (code) {
    case 0x21:
        revisionreply(reply, *main);
        break;
    case 0x24:
        if (reply.count() >= 1 && reply.has(0))
            main->gpinDisplay(reply.p(0));
        break;
    case 0x25:
    case 0x26:
    case 0x2C:
        // Codes 25, 26 and 2C answer for blocks 5, 6 and 12.
        configreply(static_cast<std::uint8_t>(code - 0x20), reply, *main);
        break;
    default:
        break;
    }
}

void realtimemessage(std::span<const std::uint8_t> msg)
{
    // F0 7F id 01 01 hr mn sc fr F7: a full MTC frame
    if (dataend(msg) < 9 || msg[3] != 0x01)
        return;
    // The mask removes the rate bits above the hour: 21 hex becomes hour 1.
    if (MainView* main = mainTarget())
        main->updpoz(tctext(msg[5] & 0x1F, msg[6], msg[7], msg[8]));
}

const char* channellabel(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0x80: return "note off: ";
    case 0xA0: return "poly key pressure: ";
    case 0xB0: return "control change: ";
    case 0xC0: return "program change: ";
    case 0xD0: return "Channel Pressure: ";
    case 0xE0: return "Pitch Wheel: ";
    default: return nullptr;
    }
}

}  // namespace

void parsemidimb3(const ByteBuffer& mb)
{
    if (mb.empty())
        return;
    if (mb.get(0) & 0x80)
        parsemidi(mb);
    else
        sysxdata(mb);
}

void parsemidi(const ByteBuffer& mb)
{
    if (mb.empty())
        return;
    const std::uint8_t status = mb.get(0);
    // Must come before the F0 test below, which F8 to FF would also pass.
    if (status > 0xF7) {
        logrow("realtime: ", mb.bytes());
        return;
    }
    if ((status & 0xF0) == 0xF0) {
        parsesyscommon(mb);
        return;
    }
    if (const char* label = channellabel(status))
        logrow(label, mb.bytes());
}

void parsesyscommon(const ByteBuffer& mb)
{
    switch (mb.get(0)) {
    case 0xF0:
        // An F0 packet of four or more bytes is parsed as a whole message; a shorter one opens a
        // split message.
        if (mb.size() >= 4)
            parsesysx(mb, static_cast<std::int32_t>(mb.size()));
        else
            sysxstart(mb);
        break;
    // Reached when F7 is the first byte of its packet. An F7 that follows data bytes is found by
    // sysxdata.
    case 0xF7: {
        ByteBuffer& buffer = reassembly();
        // The F7 needs a place too: with all 64 taken, the message is dropped instead of being
        // parsed without its end.
        if (!buffer.inside(sysxlen))
            sysxoverflow = true;
        buffer.set(sysxlen, 0xF7);
        sysxlen = std::min<std::int32_t>(sysxlen + 1, static_cast<std::int32_t>(buffer.size()));
        if (!sysxoverflow)
            parsesysx(buffer, sysxlen);
        break;
    }
    case 0xF1:
        if (mb.size() >= 2)
            parseMTC(mb.get(1));
        break;
    default:
        break;
    }
}

void sysxstart(const ByteBuffer& mb)
{
    ByteBuffer& buffer = reassembly();
    // A new start discards whatever an unfinished message had collected and clears its overflow
    // mark.
    buffer.resize(64);
    sysxoverflow = false;
    sysxlen = static_cast<std::int32_t>(std::min<std::size_t>(mb.size(), buffer.size()));
    for (std::int32_t i = 0; i < sysxlen; ++i)
        buffer.set(i, mb.get(i));
}

void sysxdata(const ByteBuffer& mb)
{
    ByteBuffer& buffer = reassembly();
    for (std::uint8_t b : mb.bytes()) {
        if (buffer.inside(sysxlen)) {
            buffer.set(sysxlen, b);
            ++sysxlen;
        } else {
            // The mark stays set for the rest of the message, so its F7 does not pass a truncated
            // one on.
            sysxoverflow = true;
        }
        if (b == 0xF7 && !sysxoverflow)
            parsesysx(buffer, sysxlen);
    }
}

void parsesysx(const ByteBuffer& mb, std::int32_t count)
{
    // Keeps count within the buffer, as first(n) requires.
    const auto n = static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(mb.size())));
    const std::span<const std::uint8_t> msg = mb.bytes().first(n);
    // A message too short to hold an id gets FF, which matches neither branch below: it is logged
    // and goes no further.
    const std::uint8_t manufacturer = n >= 2 ? msg[1] : 0xFF;
    if (manufacturer == 0x00)
        return;  // three-byte manufacturer ids are not ours
    logrow("parsesysx: ", msg);
    if (manufacturer == 0x7E)
        unitmessage(msg);
    else if (manufacturer == 0x7F)
        realtimemessage(msg);
}

// Each quarter frame carries four bits of the position: the high nibble of ch picks the field
// half, the low nibble is its value. 25 then 31 hex make qfs 15 hex, 21 seconds. The position is
// shown only when piece 7 arrives, so the display does not follow half-updated fields in between.
void parseMTC(std::uint8_t ch)
{
    if (PortsView* view = portsTarget()) {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string text;
        if (ch >= 16)
            text += digits[ch >> 4];
        text += digits[ch & 0x0F];
        view->setMtcText(text);
    }
    const std::int32_t nibble = ch & 0x0F;
    auto low = [&](std::int32_t& v) { v = (v & 0xF0) | nibble; };
    auto high = [&](std::int32_t& v) { v = (v & 0x0F) | nibble * 16; };
    switch (ch / 16) {
    case 0: low(qff); break;
    case 1: high(qff); break;
    case 2: low(qfs); break;
    case 3: high(qfs); break;
    case 4: low(qfm); break;
    case 5: high(qfm); break;
    case 6: low(qfh); break;
    case 7:
        high(qfh);
        qfh &= 0x1F;  // the rate bits
        if (MainView* main = mainTarget())
            main->updpoz(tctext(qfh, qfm, qfs, qff));
        break;
    default:
        break;
    }
}

// Expects one whole message, so it goes straight to parsesysx and leaves the reassembly state
// alone.
void parsemidistr(std::string_view s)
{
    if (s.empty())
        return;
    const ByteBuffer mb(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    parsesysx(mb, static_cast<std::int32_t>(mb.size()));
}

}  // namespace midisr
