/*
 * Checks the model behind a timecode display: the transport state in tally, the speed, the sixteen
 * status bytes in statusarray, and a frame count shown as the caption. Local commands enter
 * through cmdin and received messages through s9in2x and parsestatus; replies are built from the
 * status bytes and the caption. The flags statuschange and tallychange tell whether something
 * became different, so tests lower them before the call they examine. The last two tests show the
 * widget and count its repaints.
 */
#include "controls/tckey.h"
#include "tests/controls/onscreen.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::string caption(const tckey& k)
{
    return k.caption.toStdString();
}

// The model state that the 9-pin operations may change, for comparing a whole
// model before and after.
struct Model {
    std::int32_t tally, speed;
    bool record, cued, tallychange, statuschange;
    double frames;
    std::array<std::uint8_t, 16> image;
    QString statstr, caption;
    bool operator==(const Model&) const = default;
};

Model modelOf(const tckey& k)
{
    // Aggregate initialisation goes by position, so this order has to follow the members of Model,
    // and a new member needs its value in the same place.
    return {k.tally, k.speed, k.record, k.cued, k.tallychange, k.statuschange,
            k.frames, k.statusarray, k.statstr, k.caption};
}

}  // namespace

TEST(Tckey, TransportCommandsSetStateSpeedFlagsAndStatusBytes)
{
    struct Row {
        // Given to one fresh key in this order, so a row can show how an earlier state affects a
        // later command.
        std::vector<std::int32_t> commands;
        std::int32_t tally, speed;
        bool record, cued;
        std::uint8_t byte1, byte2, byte4;
    };
    // Byte 1 holds the transport bits, to which record adds 0x02: play 0x81 becomes 0x83, and byte
    // 4 becomes 0x10. Byte 2 gains 0x01 while cued: stop 0x02 becomes 0x03, pause 0x12 becomes
    // 0x13.
    const Row rows[] = {
        {{1}, 1, 0, false, false, 0xA0, 0x02, 0x00},
        {{2}, 2, 0, false, false, 0x80, 0x12, 0x00},
        {{3}, 3, 100, false, false, 0x81, 0x80, 0x00},
        {{4}, 4, -100, false, false, 0x80, 0x0C, 0x00},
        {{5}, 5, 3000, false, false, 0x84, 0x00, 0x00},
        {{6}, 6, -3000, false, false, 0x88, 0x04, 0x00},
        {{11}, 1, 0, false, true, 0xA0, 0x03, 0x00},
        {{11, 3}, 3, 100, false, false, 0x81, 0x80, 0x00},  // moving ends the cue
        {{11, 2}, 2, 0, false, true, 0x80, 0x13, 0x00},     // pausing keeps it
        {{1, 18}, 1, 0, false, false, 0xA0, 0x02, 0x00},    // record needs play
        {{3, 18}, 3, 100, true, false, 0x83, 0x80, 0x10},
        {{3, 18, 2}, 2, 0, false, false, 0x80, 0x12, 0x00},  // leaving play ends record
        {{3, 18, 19}, 3, 100, false, false, 0x81, 0x80, 0x00},
        {{3, 18, 99}, 3, 100, true, false, 0x83, 0x80, 0x10},  // unknown: no change
        {{99}, 0, 0, false, false, 0x00, 0x00, 0x00},           // image left as it was
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.commands));
        tckey k;
        for (std::int32_t n : r.commands)
            k.cmdin(n);
        EXPECT_EQ(k.tally, r.tally);
        EXPECT_EQ(k.speed, r.speed);
        EXPECT_EQ(k.record, r.record);
        EXPECT_EQ(k.cued, r.cued);
        EXPECT_EQ(k.statusarray[1], r.byte1);
        EXPECT_EQ(k.statusarray[2], r.byte2);
        EXPECT_EQ(k.statusarray[4], r.byte4);
    }
}

TEST(Tckey, CmdinSetsTallyWithoutMarkingATallyChange)
{
    tckey k;
    k.tallychange = false;
    k.cmdin(3);
    EXPECT_FALSE(k.tallychange);
    // The value is already 3 from cmdin, so settally sees no change; only the call with 1 raises
    // the flag.
    k.settally(3);
    EXPECT_FALSE(k.tallychange);
    k.settally(1);
    EXPECT_EQ(k.tally, 1);
    EXPECT_TRUE(k.tallychange);
}

TEST(Tckey, StatusDataUpdateTheImageAndWhatIsReadFromIt)
{
    struct Row {
        const char* what;
        Bytes msg;
        const char* statstr;
        std::int32_t tally;
        bool record, cued;
    };
    // Byte 0 gives the text and byte 1 the transport: 0x01 is play, 0x04 fast forward, 0x08 rewind
    // and 0x20 stop. Play and fast forward together, 0x05, name no state and leave tally 0. Record
    // is taken from byte 1 bit 0x02 or from byte 4 bit 0x10, cued from byte 2 bit 0x01.
    const Row rows[] = {
        {"no tape, byte 1 empty", {0x73, 0x20, 0x20, 0x00, 0x00}, "No Tape", 0, false, false},
        {"local wins, stop", {0x73, 0x20, 0x21, 0x20, 0x00}, "Local", 1, false, false},
        {"no ref wins over no tape", {0x71, 0x20, 0x30}, "No Ref", 0, false, false},
        {"play with the 0x80 bit", {0x72, 0x20, 0x00, 0x81}, "", 3, false, false},
        {"play and fast forward together", {0x72, 0x20, 0x00, 0x05}, "", 0, false, false},
        {"0x10 alone", {0x72, 0x20, 0x00, 0x10}, "", 0, false, false},
        {"fast forward", {0x72, 0x20, 0x00, 0x04}, "", 5, false, false},
        {"rewind", {0x72, 0x20, 0x00, 0x08}, "", 6, false, false},
        {"record in byte 1", {0x72, 0x20, 0x00, 0x03}, "", 3, true, false},
        {"record in byte 4, cued", {0x75, 0x20, 0x00, 0x20, 0x01, 0x00, 0x10}, "", 1, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        tckey k;
        k.statuschange = false;
        k.tallychange = false;
        k.parsestatus(r.msg);
        EXPECT_TRUE(k.statuschange);
        EXPECT_EQ(k.statstr, QString::fromLatin1(r.statstr));
        EXPECT_EQ(k.tally, r.tally);
        // A fresh key has tally 0, so a message that yields 0 is no change.
        EXPECT_EQ(k.tallychange, r.tally != 0);
        EXPECT_EQ(k.record, r.record);
        EXPECT_EQ(k.cued, r.cued);
        // The low nibble of the first byte counts the data bytes, which start at index 2 behind
        // the two header bytes.
        const std::size_t count = r.msg[0] & 0x0F;
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(k.statusarray[i], r.msg[i + 2]) << i;
    }
}

TEST(Tckey, StatusDataEqualToTheImageChangeNothingAndBytesNotCarriedAreStillRead)
{
    tckey k;
    k.cmdin(3);
    k.cmdin(18);  // image byte 1 0x83, byte 4 0x10
    k.statuschange = false;
    k.tallychange = false;
    // Put out of step with the image on purpose: if the image were read again, record would come
    // back as true.
    k.record = false;
    k.parsestatus(Bytes{0x72, 0x20, 0x00, 0x83});
    EXPECT_FALSE(k.statuschange);
    EXPECT_FALSE(k.record);  // nothing changed, nothing re-read

    // Byte 0 changes from 0x00 to 0x01, and that alone makes parsestatus read the image again, so
    // record returns from bytes this message does not carry.
    k.parsestatus(Bytes{0x71, 0x20, 0x01});  // only byte 0 carried
    EXPECT_TRUE(k.statuschange);
    EXPECT_EQ(k.statstr, QStringLiteral("Local"));
    EXPECT_TRUE(k.record);  // from bytes 1 and 4 of the image
    EXPECT_EQ(k.speed, 100);  // parsestatus never touches speed
}

TEST(Tckey, StatusDataNamingTheCurrentTransportStateDoNotMarkATallyChange)
{
    tckey k;
    k.cmdin(1);  // tally 1, image byte 1 0xA0
    k.tallychange = false;
    // The 0x20 in byte 1 means stop, the state already held. statuschange rises all the same,
    // because bytes 0 and 2 differ from the image.
    k.parsestatus(Bytes{0x73, 0x20, 0x21, 0x20, 0x00});
    EXPECT_TRUE(k.statuschange);
    EXPECT_EQ(k.statstr, QStringLiteral("Local"));
    EXPECT_EQ(k.tally, 1);
    EXPECT_FALSE(k.tallychange);
}

TEST(Tckey, ReceivedNinePinCommandsDriveTheModel)
{
    struct Row {
        const char* what;
        Bytes msg;
        std::int32_t tally;
        bool record, cued;
        const char* caption;
    };
    // The second byte selects the command. For reverse motion the data byte decides: 0x40 gives
    // state 4, 0x20 leaves tally at 0. Cue up data come frames first with two decimal digits to a
    // byte, so 07 56 34 12 reads 12:34:56:07.
    const Row rows[] = {
        {"stop", {0x20, 0x00}, 1, false, false, "00:00:00:00"},
        {"play", {0x20, 0x01}, 3, false, false, "00:00:00:00"},
        {"fast forward", {0x20, 0x10}, 5, false, false, "00:00:00:00"},
        {"rewind", {0x20, 0x20}, 6, false, false, "00:00:00:00"},
        {"reverse motion at play speed", {0x21, 0x21, 0x40}, 4, false, false, "00:00:00:00"},
        {"reverse motion at another speed", {0x21, 0x21, 0x20}, 0, false, false, "00:00:00:00"},
        {"cue up with data", {0x24, 0x31, 0x07, 0x56, 0x34, 0x12}, 1, false, true, "12:34:56:07"},
        {"first byte not examined", {0xFF, 0x01}, 3, false, false, "00:00:00:00"},
        {"unknown command", {0x20, 0x77}, 0, false, false, "00:00:00:00"},
        {"edit on without play", {0x20, 0x65}, 0, true, false, "00:00:00:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        tckey k;
        k.setpoz("00:00:00:00");
        k.s9in2x(r.msg);
        EXPECT_EQ(k.tally, r.tally);
        EXPECT_EQ(k.record, r.record);
        EXPECT_EQ(k.cued, r.cued);
        EXPECT_EQ(caption(k), r.caption);
    }
}

TEST(Tckey, EditOnAndOffSetRecordInTheImageWhateverTheTransport)
{
    tckey k;
    k.cmdin(1);
    // Unlike cmdin(18), which needs play, edit on takes effect while stopped: 0xA0 gains 0x02 and
    // becomes 0xA2.
    k.s9in2x(Bytes{0x20, 0x65});
    EXPECT_TRUE(k.record);
    EXPECT_EQ(k.statusarray[1], 0xA2);
    EXPECT_EQ(k.statusarray[4], 0x10);
    k.s9in2x(Bytes{0x20, 0x64});
    EXPECT_FALSE(k.record);
    EXPECT_EQ(k.statusarray[1], 0xA0);
    EXPECT_EQ(k.statusarray[4], 0x00);
}

TEST(Tckey, MessagesShorterThanWhatAnOperationReadsAreIgnored)
{
    struct Row { const char* what; std::function<void(tckey&, const Bytes&)> op; Bytes msg; };
    // These lambdas give four methods one signature, so a single table and loop serve them all.
    const auto status = [](tckey& k, const Bytes& m) { k.parsestatus(m); };
    const auto poz = [](tckey& k, const Bytes& m) { k.parsepoztally(m); };
    const auto cmd = [](tckey& k, const Bytes& m) { k.s9in2x(m); };
    const auto rec = [](tckey& k, const Bytes& m) { k.rec2status(m); };
    // Each message sits in a buffer of exactly its length, so a read past it
    // is caught by the address sanitizer as well as by the comparison.
    const Row rows[] = {
        {"status: empty", status, {}},
        {"status: count 15, 3 data bytes", status, {0x7F, 0x20, 0x11, 0x22, 0x33}},
        {"status: count 1, no data", status, {0x71, 0x20}},
        {"time data: 5 bytes", poz, {0x74, 0x04, 0x07, 0x56, 0x34}},
        {"time data: empty", poz, {}},
        {"command: 1 byte", cmd, {0x20}},
        {"command: empty", cmd, {}},
        {"reverse motion without its data byte", cmd, {0x21, 0x21}},
        {"cue up with 3 time bytes", cmd, {0x24, 0x31, 0x07, 0x56, 0x34}},
        {"record bytes: 1", rec, {0x55}},
        {"record bytes: empty", rec, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        tckey k;
        k.setpoz("01:02:03:04");
        k.statuschange = false;
        const Model before = modelOf(k);
        // A status count of 15, for example, needs 2 + 15 = 17 bytes and gets five; copying just
        // the three that are there would show up in the image.
        r.op(k, r.msg);
        EXPECT_TRUE(modelOf(k) == before);
    }
}

TEST(Tckey, RecordBytesAreCopiedIntoStatusBytesFiveAndTwelve)
{
    tckey k;
    k.rec2status(Bytes{0x5A, 0xA5, 0xFF});
    EXPECT_EQ(k.statusarray[5], 0x5A);
    EXPECT_EQ(k.statusarray[12], 0xA5);
}

TEST(Tckey, StatusTallyCarriesTheRequestedBytesClampedToTheImage)
{
    tckey k;
    k.cmdin(1);
    // Gives bytes 5 to 15 the values 0xE5 to 0xEF, so the low nibbles in a reply tell which bytes
    // it took.
    for (std::size_t i = 5; i < 16; ++i)
        k.statusarray[i] = static_cast<std::uint8_t>(0xE0 + i);
    // request carries the start byte in its high nibble and the count in its low one. 0xD5 asks
    // for five bytes from byte 13; three are left, so the reply begins with 0x73, not 0x75.
    struct Row { std::uint8_t request; Bytes reply; };
    const Row rows[] = {
        {0x03, {0x73, 0x20, 0x00, 0xA0, 0x02}},
        {0x00, {0x70, 0x20}},
        {0xC4, {0x74, 0x20, 0xEC, 0xED, 0xEE, 0xEF}},  // ends exactly at byte 15
        {0xF3, {0x71, 0x20, 0xEF}},                    // 15 + 3: only byte 15
        {0xD5, {0x73, 0x20, 0xED, 0xEE, 0xEF}},
        {0xFF, {0x71, 0x20, 0xEF}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.request));
        EXPECT_EQ(bytesOf(k.buildstatustally(r.request)), r.reply);
    }
}

TEST(Tckey, PositionTallyIsTakenFromTheShownCaption)
{
    tckey k;
    k.setpoz("01:00:00:00");
    k.setcaption(QStringLiteral("12:34:56:07"));  // as the MTC updates do
    // The reply gives the caption set last, not the one hour set before it, with the frames byte
    // first.
    EXPECT_EQ(bytesOf(k.buildpoztally(0)), (Bytes{0x74, 0x04, 0x07, 0x56, 0x34, 0x12}));
}

TEST(Tckey, PositionOperationsMoveFramesAndShowThemAsTimecode)
{
    tckey k;
    // The count itself goes negative; only the caption wraps round to the last frame of the day,
    // 24 at 25 frames a second.
    k.dec();
    EXPECT_EQ(k.frames, -1);
    EXPECT_EQ(caption(k), "23:59:59:24");

    k.setpoz("00:00:01:00");
    EXPECT_EQ(k.frames, 25);
    k.inc();
    EXPECT_EQ(caption(k), "00:00:01:01");

    k.adjpoz();  // stopped
    EXPECT_EQ(k.frames, 26);
    // adjpoz moves by speed / 100 frames: 3000 adds 30, so 26 becomes 56, and the -100 of command
    // 4 then takes one away. The resulting 55 is 2 * 25 + 5, shown as 00:00:02:05.
    k.cmdin(5);
    k.adjpoz();
    EXPECT_EQ(k.frames, 56);
    k.cmdin(4);
    k.adjpoz();
    EXPECT_EQ(k.frames, 55);
    EXPECT_EQ(caption(k), "00:00:02:05");
}

TEST(Tckey, SetstdReadsTheShownDigitsUnderTheNewStandard)
{
    tckey k;
    k.setpoz("01:00:00:00");
    EXPECT_EQ(k.frames, 90000);
    // The digits stay and the count is derived anew: one hour is 3600 * 25 = 90000 frames before
    // and 3600 * 30 = 108000 after.
    k.setstd(1);
    EXPECT_EQ(k.frames, 108000);
    EXPECT_EQ(caption(k), "01:00:00:00");
}

TEST(Tckey, UpdateRedrawsEvenWhenTheTextIsUnchanged)
{
    tckey k;
    k.resize(140, 34);
    k.setframes(10);
    k.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
    PaintCounter paints(k);
    // Uses up the paints caused by showing the window, so the next settle counts only what the
    // second setframes brings about.
    paints.settle();
    k.setframes(10);
    EXPECT_EQ(paints.settle(), 1);
}

TEST(Tckey, InitLightsTheDisplayWithZeroTimeWithoutRedrawingOrTouchingTheModel)
{
    tckey k;
    k.resize(140, 34);
    k.setframes(500);
    k.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&k));
    PaintCounter paints(k);
    paints.settle();
    // Writes zero time to the display while frames stays at 500, so caption and count differ after
    // this call.
    k.init();
    EXPECT_TRUE(k.lit);
    EXPECT_EQ(caption(k), "00:00:00:00");
    EXPECT_EQ(k.frames, 500);
    EXPECT_EQ(paints.settle(), 0);
    // grab renders the widget anew, so the lit colour appears here although init caused no
    // repaint; the mask drops the alpha byte.
    EXPECT_EQ(k.grab().toImage().pixel(70, 2) & 0xFFFFFFu, 0x00FF40u);  // shown at next paint
}
