/*
 * A key that shows a tape position as timecode and models the transport behind it. Position
 * changes go through frames and update(), which turns the count into the caption. Commands arrive
 * as numbers in cmdin() or as messages in s9in2x(), set tally, speed, cued and record, and are
 * encoded into statusarray. parsestatus goes the other way, from received status bytes to those
 * fields, and the build methods produce replies from the caption and statusarray.
 */
#include "controls/tckey.h"

#include "link/qzsr.h"

#include <algorithm>

tckey::tckey(QWidget* parent) : qzkey(parent) {}

void tckey::setframes(double x)
{
    frames = x;
    update();
}

// The caption is derived from frames, so a change of frames shows only after this call. redraw()
// ends in QWidget's update(), not in this one, so there is no loop.
void tckey::update()
{
    caption = QString::fromStdString(qzsr::frms2str(frames, tcstd));
    redraw();
}

void tckey::setstd(std::int32_t n)
{
    tcstd = n;
    // Reads the shown text under the new standard: the time on the key is kept and the frame count
    // changes to suit.
    frames = qzsr::str2frms(caption.toStdString(), tcstd);
    update();
}

void tckey::inc()
{
    frames = frames + 1;
    update();
}

void tckey::dec()
{
    frames = frames - 1;
    update();
}

void tckey::setpoz(std::string_view s)
{
    frames = qzsr::str2frms(s, tcstd);
    update();
}

void tckey::adjpoz()
{
    // Speed is in hundredths of a frame per call: 100 moves one frame forward, -3000 moves thirty
    // back.
    if (speed != 0)
        setframes(frames + speed / 100);
}

void tckey::init()
{
    lit = true;
    // Written directly, without a repaint and without changing frames.
    caption = QStringLiteral("00:00:00:00");
}

void tckey::cmdin(std::int32_t n)
{
    switch (n) {
    case 1: tally = 1; speed = 0; break;
    case 2: tally = 2; speed = 0; break;
    case 3: tally = 3; speed = 100; break;
    case 4: tally = 4; speed = -100; break;
    case 5: tally = 5; speed = 3000; break;
    case 6: tally = 6; speed = -3000; break;
    case 11: tally = 1; speed = 0; cued = true; break;
    case 18: record = true; break;
    case 19: record = false; break;
    default: break;
    }
    // These rules run after the switch so that they apply to any command, and before
    // updstatusarray() so that the status bytes agree. Command 18 at speed 0 sets record and loses
    // it again here, while command 1 after 11 keeps cued.
    if (speed != 0)
        cued = false;
    // Record holds only while playing.
    if (speed != 100)
        record = false;
    updstatusarray();
}

void tckey::settally(std::int32_t n)
{
    // tallychange marks a real change only. cmdin() writes tally directly and does not raise it.
    if (n == tally)
        return;
    tally = n;
    tallychange = true;
}

void tckey::parsepoztally(std::span<const std::uint8_t> msg)
{
    // Two header bytes and four time bytes. Data bytes 12 03 02 01 (hex) give "01:02:03:12".
    if (msg.size() < 6)
        return;
    // hours, minutes, seconds, frames from data bytes 3, 2, 1, 0
    const std::string tc = qzsr::bcd2text(msg[5]) + ":" + qzsr::bcd2text(msg[4]) + ":"
                           + qzsr::bcd2text(msg[3]) + ":" + qzsr::bcd2text(msg[2]);
    setpoz(tc);
}

void tckey::parsestatus(std::span<const std::uint8_t> msg)
{
    if (msg.empty())
        return;
    // The low four bits count the data bytes after the two header bytes: 0x7A announces ten, so at
    // least 12 bytes must be there.
    const std::size_t c = msg[0] & 0x0F;
    if (msg.size() < 2 + c)
        return;
    bool changed = false;
    for (std::size_t i = 0; i < c; ++i) {
        if (statusarray[i] != msg[i + 2]) {
            statusarray[i] = msg[i + 2];
            changed = true;
        }
    }
    if (!changed)
        return;

    statuschange = true;
    // Later tests overwrite earlier ones: "Local" wins over "No Ref", and that over "No Tape".
    // With none of these bits set the text is empty.
    statstr.clear();
    if (statusarray[0] & 0x20)
        statstr = QStringLiteral("No Tape");
    if (statusarray[0] & 0x10)
        statstr = QStringLiteral("No Ref");
    if (statusarray[0] & 0x01)
        statstr = QStringLiteral("Local");

    // The mask leaves out the record bit 0x02, so 0x83 still reads as 0x01 and gives tally 3. A
    // pattern not listed keeps the previous tally.
    switch (statusarray[1] & 0x3D) {
    case 0x01: settally(3); break;
    case 0x04: settally(5); break;
    case 0x08: settally(6); break;
    case 0x20: settally(1); break;
    default: break;
    }
    record = (statusarray[1] & 0x02) != 0;
    if (!record)
        record = (statusarray[4] & 0x10) != 0;
    cued = (statusarray[2] & 0x01) != 0;
}

std::string tckey::buildpoztally(std::uint8_t) const
{
    // 74 04 ff ss mm hh
    return qzsr::appendtcstr(std::string("\x74\x04", 2), caption.toStdString());
}

std::string tckey::buildstatustally(std::uint8_t n) const
{
    // 7c 20 status[s] .. status[s+c-1]
    const std::size_t s = n >> 4;
    // The first byte carries the count after trimming to the array. For n = 0x25 the reply is 75
    // 20 and then statusarray[2] to [6].
    const std::size_t c = std::min<std::size_t>(n & 0x0F, statusarray.size() - s);
    std::string out;
    out += static_cast<char>(0x70 + c);
    out += static_cast<char>(0x20);
    for (std::size_t i = 0; i < c; ++i)
        out += static_cast<char>(statusarray[s + i]);
    return out;
}

void tckey::updstatusarray()
{
    static constexpr std::uint8_t byte1[] = {0xA0, 0x80, 0x81, 0x80, 0x84, 0x88};
    static constexpr std::uint8_t byte2[] = {0x02, 0x12, 0x80, 0x0C, 0x00, 0x04};
    // Bytes 1 and 2 are rewritten from the tables before the record and cued bits are added, which
    // removes bits left from an earlier state. Tally 3 with record gives 0x81 | 0x02 = 0x83.
    if (tally >= 1 && tally <= 6) {
        statusarray[1] = byte1[tally - 1];
        statusarray[2] = byte2[tally - 1];
    }
    if (record) {
        statusarray[1] |= 0x02;
        statusarray[4] = 0x10;
    } else {
        statusarray[4] = 0x00;
    }
    if (cued)
        statusarray[2] |= 0x01;
}

void tckey::rec2status(std::span<const std::uint8_t> msg)
{
    if (msg.size() < 2)
        return;
    statusarray[5] = msg[0];
    statusarray[12] = msg[1];
}

void tckey::s9in2x(std::span<const std::uint8_t> msg)
{
    if (msg.size() < 2)
        return;
    // The second byte selects the command, and codes not listed are ignored. Code 0x21 also needs
    // 0x40 as its third byte.
    switch (msg[1]) {
    case 0x00: cmdin(1); break;
    case 0x01: cmdin(3); break;
    case 0x10: cmdin(5); break;
    case 0x20: cmdin(6); break;
    case 0x21:
        if (msg.size() >= 3 && msg[2] == 0x40)
            cmdin(4);
        break;
    case 0x31:
        // A cue-up without its four time bytes is not applied at all.
        if (msg.size() >= 6) {
            // The stop and cued state is set first, then the position is taken from the same
            // message.
            cmdin(11);
            parsepoztally(msg);
        }
        break;
    case 0x64: setrecord(false); break;
    case 0x65: setrecord(true); break;
    default: break;
    }
}

void tckey::setrecord(bool b)
{
    // Sets record at any speed; the next cmdin() applies the rule that it holds only at speed 100.
    record = b;
    updstatusarray();
}
