#include "link/qzsr.h"

#include "platform/appfolder.h"
#include "tests/support/notafile.h"
#include "tests/support/privatehome.h"
#include "tests/support/scripteddesktop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace {

// Takes ints so that values above 0x7F need no cast at the call, and adds them one by one so that
// zero bytes stay in the string, where a C string literal would end at the first of them.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

// ---- reading numbers and fields ----

struct ValCase {
    const char* text;
    std::int32_t value;
};

// Leading blanks and tabs are skipped, then one sign, then digits up to the first other character.
// "+-1" gives 0 because a second sign is not a digit, and ".5" gives 0 because no digit comes
// before the point. Numbers too large for 32 bits stop at the nearest limit instead of wrapping.
TEST(Val, readsALeadingDecimalNumberTakenWholeAndAnythingElseAsZero)
{
    const ValCase cases[] = {
        {"12", 12},       {"  7", 7},       {"\t-5", -5},  {"+3", 3},       {"07", 7},
        {"12.9", 12},     {"-12.9", -12},   {"-0.5", 0},   {".5", 0},       {"5x", 5},
        {"1 2", 1},       {"", 0},          {"  ", 0},     {"x5", 0},       {":", 0},
        {"-", 0},         {"+-1", 0},       {"2147483647", 2147483647},
        {"99999999999999999999", 2147483647},             {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qzsr::val(c.text), c.value) << '"' << c.text << '"';
}

// Fields 0 to 2 are the two characters at positions 0, 3 and 6; field 3 is the last two
// characters, wherever they are. So "01:02" has no seconds but reads its minutes again as frames,
// giving 1, 2, 0, 2.
TEST(Tcfield, readsFieldsByPositionWithoutLookingAtSeparatorsAndMissingCharactersAsEmpty)
{
    struct Case {
        const char* tc;
        std::array<std::int32_t, 4> fields;
    } const cases[] = {
        {"12:34:56:07", {12, 34, 56, 7}},
        {"12x34y56z07", {12, 34, 56, 7}},
        {"01:02:03:004", {1, 2, 3, 4}},  // frames are the last two characters
        {"01:02", {1, 2, 0, 2}},
        {"5", {5, 0, 0, 5}},
        {"", {0, 0, 0, 0}},
        {"ab:cd:ef:gh", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(qzsr::tcfield(c.tc, k), c.fields[static_cast<std::size_t>(k)])
                << '"' << c.tc << "\" field " << k;
    // Field numbers outside 0 to 3 give 0.
    EXPECT_EQ(qzsr::tcfield("12:34:56:07", 4), 0);
    EXPECT_EQ(qzsr::tcfield("12:34:56:07", -1), 0);
}

// ---- timecode texts and frame counts ----

struct FrmsCase {
    double frames;
    // 0 counts 25 frames a second and 1 counts 30, so a day has 2160000 or 2592000 frames. Other
    // values have no rate.
    std::int32_t std;
    const char* text;
};

// Whole days drop out before the fields are split: 2160000 + 1526 leaves 1526, which is 1500 + 25
// + 1, so one minute, one second and one frame. A count of -1 is the last frame of the day before.
// A standard without a rate gives all zeros whatever the count.
TEST(Frms2str, givesTheTimeOfDayOfAFrameCountForEachStandard)
{
    const FrmsCase cases[] = {
        {0, 0, "00:00:00:00"},
        {90000, 0, "01:00:00:00"},
        {2160000 - 1, 0, "23:59:59:24"},
        {2160000, 0, "00:00:00:00"},
        {2160000 + 1526, 0, "00:01:01:01"},
        {-1, 0, "23:59:59:24"},
        {-1, 1, "23:59:59:29"},
        {2592000 - 1, 1, "23:59:59:29"},
        {108000, 1, "01:00:00:00"},
        {12 * 90000 + 34 * 1500 + 56 * 25 + 7, 0, "12:34:56:07"},
        {12345, 7, "00:00:00:00"},
        {-1, 7, "00:00:00:00"},
        {12345, -1, "00:00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qzsr::frms2str(c.frames, c.std), c.text) << c.frames << " std " << c.std;
}

// Rounding comes before the split into fields, so it can carry: 24.5 becomes 25 frames, a full
// second. It also decides the wrap, since -0.4 becomes 0 but -0.6 becomes -1, the last frame of
// the day. A half goes up here; rounding to even would give 24.
TEST(Frms2str, roundsAFractionalCountToTheNearestFrame)
{
    EXPECT_EQ(qzsr::frms2str(24.4, 0), "00:00:00:24");
    EXPECT_EQ(qzsr::frms2str(24.5, 0), "00:00:01:00");
    EXPECT_EQ(qzsr::frms2str(-0.4, 0), "00:00:00:00");
    EXPECT_EQ(qzsr::frms2str(-0.6, 0), "23:59:59:24");
}

TEST(Frms2str, wrapsCountsBelowMinusOneDayFullySoTheTextIsAlwaysATimeOfDay)
{
    EXPECT_EQ(qzsr::frms2str(-2160000, 0), "00:00:00:00");
    EXPECT_EQ(qzsr::frms2str(-2160000 - 1, 0), "23:59:59:24");
    // Three whole days drop out and leave -25, one second before midnight, so the frames field is
    // 00.
    EXPECT_EQ(qzsr::frms2str(-3 * 2160000.0 - 25, 0), "23:59:59:00");
    EXPECT_EQ(qzsr::frms2str(-2592000 - 30, 1), "23:59:59:00");
    // Extremes clamp to 32 bits before wrapping and still give eleven characters.
    for (double d : {1e300, -1e300, 2147483647.0, -2147483648.0,
                     std::numeric_limits<double>::quiet_NaN()}) {
        // The exact text for these inputs is left open, NaN among them. It must have full length
        // and come back unchanged after a trip through str2frms, which a field out of range would
        // not.
        const std::string t = qzsr::frms2str(d, 0);
        EXPECT_EQ(t.size(), 11u) << d;
        EXPECT_EQ(qzsr::frms2str(qzsr::str2frms(t, 0), 0), t) << d;
    }
}

// An hour is 3600 seconds, so 90000 frames at 25 a second and 108000 at 30. Fields are multiplied
// and added without a range check, so the result may lie beyond one day.
TEST(Str2frms, sumsTheFieldsWithTheRatesOfTheStandardAndZeroForAnyOther)
{
    EXPECT_EQ(qzsr::str2frms("01:00:00:00", 0), 90000);
    EXPECT_EQ(qzsr::str2frms("01:00:00:00", 1), 108000);
    EXPECT_EQ(qzsr::str2frms("01:00:00:00", 2), 0);
    EXPECT_EQ(qzsr::str2frms("00:01:01:01", 0), 1500 + 25 + 1);
    EXPECT_EQ(qzsr::str2frms("00:01:01:01", 1), 1800 + 30 + 1);
    // Out-of-range fields are not corrected, non-numbers read as 0.
    EXPECT_EQ(qzsr::str2frms("00:00:00:99", 0), 99);
    EXPECT_EQ(qzsr::str2frms("99:99:99:99", 1), 99 * 108000 + 99 * 1800 + 99 * 30 + 99);
    EXPECT_EQ(qzsr::str2frms("xx:01:yy:zz", 0), 1500);
    EXPECT_EQ(qzsr::str2frms("", 0), 0);
}

TEST(Str2frms, readsBackEveryTextThatFrms2strMakes)
{
    for (std::int32_t std : {0, 1}) {
        const std::int32_t day = std == 0 ? 2160000 : 2592000;
        // The step of 997 is prime and so shares no factor with 25, 30 or 60. The samples
        // therefore run through varied values of every field without testing each frame of the
        // day.
        for (std::int32_t f = 0; f < day; f += 997)
            ASSERT_EQ(qzsr::str2frms(qzsr::frms2str(f, std), std), f) << std;
        // The step does not land on the last frame of either day, so that one is tested by itself.
        ASSERT_EQ(qzsr::str2frms(qzsr::frms2str(day - 1, std), std), day - 1);
    }
}

// The same text can step differently by standard: frame 24 is the last of a second at 25 frames
// but not at 30.
TEST(OneFrameSteps, stepOneFrameAndWrapTheDayInBothDirections)
{
    EXPECT_EQ(qzsr::inctcstr("00:00:00:24", 0), "00:00:01:00");
    EXPECT_EQ(qzsr::inctcstr("00:00:00:24", 1), "00:00:00:25");
    EXPECT_EQ(qzsr::inctcstr("23:59:59:24", 0), "00:00:00:00");
    EXPECT_EQ(qzsr::inctcstr("23:59:59:29", 1), "00:00:00:00");
    EXPECT_EQ(qzsr::dectcstr("00:00:00:00", 0), "23:59:59:24");
    EXPECT_EQ(qzsr::dectcstr("00:00:00:00", 1), "23:59:59:29");
    EXPECT_EQ(qzsr::dectcstr("00:00:01:00", 0), "00:00:00:24");
    // An out-of-range field is normalised by the step.
    EXPECT_EQ(qzsr::inctcstr("00:00:00:99", 0), "00:00:04:00");
}

// The width counts characters, not digits, so "-5" is already two wide and gets no zero.
TEST(I2s, padsOneCharacterTextsToTwoAndLeavesLongerOnesAlone)
{
    EXPECT_EQ(qzsr::i2s(0), "00");
    EXPECT_EQ(qzsr::i2s(7), "07");
    EXPECT_EQ(qzsr::i2s(12), "12");
    EXPECT_EQ(qzsr::i2s(123), "123");
    EXPECT_EQ(qzsr::i2s(-5), "-5");
    EXPECT_EQ(qzsr::i2s(INT32_MIN), "-2147483648");
}

// ---- BCD ----

TEST(Bcdchr, givesOneCharacterHoldingTheBcdByteOfTheNumber)
{
    // The formula is tens * 16 + units, with division cutting toward zero. So 100 gives 10 * 16 +
    // 0 = 0xA0, and -5 gives 0 * 16 - 5, whose low 8 bits are 0xFB. The last case uses a 64-bit
    // literal because the product does not fit in 32 bits.
    const std::pair<const char*, int> cases[] = {
        {"0", 0x00}, {"7", 0x07}, {"10", 0x10}, {"56", 0x56}, {"99", 0x99}, {"", 0x00},
        {"x", 0x00}, {"12.7", 0x12},
        // Above 99 and below 0 the formula's low 8 bits: 123 -> 12*16+3, 255 -> 25*16+5.
        {"100", 0xA0}, {"123", 0xC3}, {"255", 0x95}, {"-5", 0xFB},
        {"2147483647", static_cast<int>((214748364LL * 16 + 7) & 0xFF)},
    };
    for (const auto& [text, code] : cases) {
        const std::string s = qzsr::bcdchr(text);
        // The length matters most for 0, whose result is one character of value zero and not an
        // empty string.
        ASSERT_EQ(s.size(), 1u) << text;
        // char may be signed, so without the cast 0x99 could compare as a negative number.
        EXPECT_EQ(static_cast<std::uint8_t>(s[0]), code) << text;
    }
}

// The bytes come in the reverse of the text's order, frames first. Four bytes are added even for
// an empty timecode, whose fields all read as 0, and what the string held before stays in front.
TEST(Appendtcstr, appendsFramesSecondsMinutesHoursAsBcdBytes)
{
    EXPECT_EQ(qzsr::appendtcstr("", "12:34:56:07"), bytes({0x07, 0x56, 0x34, 0x12}));
    EXPECT_EQ(qzsr::appendtcstr(bytes({0x84, 0x04}), "23:59:59:24"),
              bytes({0x84, 0x04, 0x24, 0x59, 0x59, 0x23}));
    EXPECT_EQ(qzsr::appendtcstr("ab", ""), bytes({'a', 'b', 0, 0, 0, 0}));
}

// Nibbles above 9 do not become hex letters but the characters that follow '9' in ASCII: 48 + 10
// is ':' and 48 + 15 is '?'.
TEST(Bcd2text, givesTheCharacterFortyEightPlusEachNibble)
{
    EXPECT_EQ(qzsr::bcd2text(0x00), "00");
    EXPECT_EQ(qzsr::bcd2text(0x59), "59");
    EXPECT_EQ(qzsr::bcd2text(0xA5), ":5");
    EXPECT_EQ(qzsr::bcd2text(0xFF), "??");
    EXPECT_EQ(qzsr::bcd2text(0x3B), "3;");
}

// i2s gives the two-digit text that bcd2text returns, so 7 goes in as "07", becomes 0x07 and comes
// back as "07".
TEST(Bcd, bcd2textReadsBackWhatBcdchrMakesForEveryField)
{
    for (int v = 0; v <= 99; ++v)
        EXPECT_EQ(qzsr::bcd2text(static_cast<std::uint8_t>(qzsr::bcdchr(qzsr::i2s(v))[0])),
                  qzsr::i2s(v));
}

// ---- 9-pin checksum ----

TEST(Appendsum, appendsTheLowByteOfTheSumOfTheAnnouncedBytes)
{
    // 44 30 01 02 03 04: 0x44 mod 16 + 2 = six bytes summed.
    EXPECT_EQ(qzsr::appendsum(bytes({0x44, 0x30, 0x01, 0x02, 0x03, 0x04})),
              bytes({0x44, 0x30, 0x01, 0x02, 0x03, 0x04, 0x7E}));
    // Bytes after the announced ones are kept but not summed.
    EXPECT_EQ(qzsr::appendsum(bytes({0x20, 0x01, 0x55, 0x66})),
              bytes({0x20, 0x01, 0x55, 0x66, 0x21}));
    // The sum keeps its low 8 bits.
    EXPECT_EQ(qzsr::appendsum(bytes({0x42, 0xFF, 0xFF, 0xFF})),
              bytes({0x42, 0xFF, 0xFF, 0xFF, 0x3F}));
}

// The low four bits of the first byte plus 2 give the number of bytes to sum. 0x4F announces 17,
// but just two exist, so the sum is 0x4F + 0x01 = 0x50. An empty string has no first byte and gets
// a sum of 0.
TEST(Appendsum, sumsOnlyTheBytesThatExistWhenTheStringIsShorterThanAnnounced)
{
    EXPECT_EQ(qzsr::appendsum(bytes({0x4F, 0x01})), bytes({0x4F, 0x01, 0x50}));
    EXPECT_EQ(qzsr::appendsum(bytes({0x41})), bytes({0x41, 0x41}));
    EXPECT_EQ(qzsr::appendsum(""), bytes({0x00}));
}

// ---- bits ----

TEST(Getbit, givesTheMaskOfBitsZeroToSevenAndZeroOtherwise)
{
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(qzsr::getbit(n), 1 << n);
    // 31 and 32 lie at the edge of a 32-bit shift; like any other number outside 0 to 7 they give
    // 0.
    for (int n : {-1, 8, 31, 32, INT32_MIN, INT32_MAX})
        EXPECT_EQ(qzsr::getbit(n), 0) << n;
}

// Bit 9 is in element 9 / 8 = 1 at position 9 % 8 = 1, hence the mask 0x02. The return value is
// the state after the toggle, so a second call on the same bit gives false and clears it.
TEST(Xorbit, togglesBitNInElementNDivEightLowestBitFirstAndReturnsTheNewState)
{
    std::array<std::uint8_t, 4> bits{};
    EXPECT_TRUE(qzsr::xorbit(bits, 9));
    EXPECT_EQ(bits, (std::array<std::uint8_t, 4>{0x00, 0x02, 0x00, 0x00}));
    EXPECT_TRUE(qzsr::isbitset(bits, 9));
    EXPECT_FALSE(qzsr::isbitset(bits, 8));
    EXPECT_FALSE(qzsr::xorbit(bits, 9));
    EXPECT_EQ(bits, (std::array<std::uint8_t, 4>{}));

    EXPECT_TRUE(qzsr::xorbit(bits, 0));
    EXPECT_TRUE(qzsr::xorbit(bits, 31));
    EXPECT_EQ(bits, (std::array<std::uint8_t, 4>{0x01, 0x00, 0x00, 0x80}));
    EXPECT_TRUE(qzsr::isbitset(bits, 31));
}

TEST(Bits, outOfRangeBitsReadFalseAndToggleNothing)
{
    // Guards on both sides show any stray write.
    std::array<std::uint8_t, 4> store{0xAA, 0xFF, 0xFF, 0x55};
    // The span covers the middle two bytes, so bits 0 to 15 are valid. Bit 16 would fall in the
    // guard after it and -8 in the guard before it. -1 / 8 cuts to 0 in C++, so a check on the
    // element index alone would let -1 through.
    const std::span<std::uint8_t> bits(store.data() + 1, 2);
    for (int n : {16, 17, 23, 24, 1000, -1, -8, -9, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(qzsr::isbitset(bits, n)) << n;
        EXPECT_FALSE(qzsr::xorbit(bits, n)) << n;
    }
    EXPECT_EQ(store, (std::array<std::uint8_t, 4>{0xAA, 0xFF, 0xFF, 0x55}));
    EXPECT_FALSE(qzsr::isbitset({}, 0));
    EXPECT_FALSE(qzsr::xorbit({}, 0));
}

// ---- captions and hex ----

TEST(Cmd2caption, givesEachTransportKeyItsCaptionAndOtherNumbersNone)
{
    // The key numbers have gaps; numbers between and outside the listed ones give an empty
    // caption.
    const std::pair<int, const char*> cases[] = {
        {1, "[]"}, {2, "||"}, {3, ">"}, {4, "<"}, {5, ">>"}, {6, "<<"}, {11, "Goto"},
        {18, "On"}, {19, "Off"}, {0, ""}, {7, ""}, {12, ""}, {20, ""}, {-1, ""},
    };
    for (const auto& [cmd, caption] : cases)
        EXPECT_EQ(qzsr::cmd2caption(cmd), caption) << cmd;
}

TEST(Hex, byte2hexGivesTwoUpperCaseDigits)
{
    EXPECT_EQ(qzsr::byte2hex(0x05), "05");
    EXPECT_EQ(qzsr::byte2hex(0x00), "00");
    EXPECT_EQ(qzsr::byte2hex(0xAB), "AB");
    EXPECT_EQ(qzsr::byte2hex(0xF7), "F7");
}

// Every byte takes three characters, the blank after the last one included, so six bytes give 18.
// Zero and negative counts give an empty text.
TEST(Hex, mb2hexGivesTheFirstNBytesEachFollowedByABlank)
{
    const ByteBuffer mb{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    EXPECT_EQ(qzsr::mb2hex(mb, 6), "F0 7E 7F 11 00 F7 ");
    EXPECT_EQ(qzsr::mb2hex(mb, 6).size(), 18u);
    EXPECT_EQ(qzsr::mb2hex(mb, 2), "F0 7E ");
    EXPECT_EQ(qzsr::mb2hex(mb, 0), "");
    EXPECT_EQ(qzsr::mb2hex(mb, -3), "");
    // A count past the end gives only the bytes there are.
    EXPECT_EQ(qzsr::mb2hex(mb, 100), "F0 7E 7F 11 00 F7 ");
    EXPECT_EQ(qzsr::mb2hex(ByteBuffer{}, 5), "");
}

// The bytes are added directly to the row with no blank in front, so the prefix has to bring its
// own.
TEST(Hex, appendhexAddsEveryByteAfterWhatIsThere)
{
    std::string row = "Output: Long Data ";
    const std::vector<std::uint8_t> b{0x90, 0x3C, 0x7F};
    qzsr::appendhex(row, b);
    EXPECT_EQ(row, "Output: Long Data 90 3C 7F ");
    qzsr::appendhex(row, {});
    EXPECT_EQ(row, "Output: Long Data 90 3C 7F ");
}

// ---- file choosers ----

TEST(Openbinfile, asksForABinFileInDocumentsAndGivesTheChoice)
{
    const PrivateHome home;
    ASSERT_TRUE(home.valid());
    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    ScriptedDesktop desk;
    desk.answer = QStringLiteral("/tmp/some.bin");
    EXPECT_EQ(qzsr::openbinfile(), QStringLiteral("/tmp/some.bin"));
    ASSERT_EQ(desk.dialogs.size(), 1u);
    const auto& d = desk.dialogs[0];
    EXPECT_EQ(d.title, "Select a Bin file");
    EXPECT_EQ(d.type.name, "binary");
    EXPECT_EQ(d.type.macType, "BIN ");
    EXPECT_EQ(d.type.extension, "bin");
    EXPECT_EQ(d.initialFolder, home.filePath("Documents"));
    EXPECT_EQ(d.initialFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_TRUE(desk.viewed.isEmpty());
}

TEST(Openbinfile, startsInTheHomeFolderWhenThereIsNoDocumentsFolder)
{
    const PrivateHome home;
    ASSERT_TRUE(home.valid());
    ScriptedDesktop desk;
    // A file of that name is no folder either.
    for (bool fileInTheWay : {false, true}) {
        if (fileInTheWay) {
            QFile f(home.filePath("Documents"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        qzsr::openbinfile();
        EXPECT_EQ(desk.dialogs.back().initialFolder, home.path()) << fileInTheWay;
    }
}

TEST(Openbinfile, givesNoneWhenCancelled)
{
    ScriptedDesktop desk;
    desk.answer = std::nullopt;
    EXPECT_EQ(qzsr::openbinfile(), std::nullopt);
    // An empty path counts as a cancel too, so callers have a single case to handle.
    desk.answer = QString();
    EXPECT_EQ(qzsr::openbinfile(), std::nullopt);
    EXPECT_EQ(desk.dialogs.size(), 2u);
}

// Points the app folder at a fresh temporary folder for each test and resets it afterwards,
// because the setting is not tied to an object and would carry over into later tests.
class Openpdffile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setAppFolder(dir.path());
    }
    void TearDown() override { platform::setAppFolder(QString()); }

    // Puts a real file on disk, because openpdffile passes on only a path where a file exists. The
    // file is closed when f goes out of scope on return.
    QString makepdf(const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        return path;
    }

    QTemporaryDir dir;
    ScriptedDesktop desk;
};

TEST_F(Openpdffile, asksForAPdfInTheAppFolderAndOpensTheChosenFileWithTheViewer)
{
    desk.answer = makepdf("manual.pdf");
    qzsr::openpdffile();
    ASSERT_EQ(desk.dialogs.size(), 1u);
    const auto& d = desk.dialogs[0];
    EXPECT_EQ(d.title, "Select a pdf file");
    EXPECT_EQ(d.type.name, "PDFfile");
    EXPECT_EQ(d.type.macType, "PDF ");
    EXPECT_EQ(d.type.extension, "pdf");
    EXPECT_EQ(d.initialFolder, dir.path());
    EXPECT_EQ(desk.viewed, QStringList{*desk.answer});
    EXPECT_TRUE(desk.messages.isEmpty());
}

TEST_F(Openpdffile, tellsTheUserWhenTheViewerCannotOpenTheFileAndWhy)
{
    desk.answer = makepdf("manual.pdf");
    desk.viewerError = QStringLiteral("no program is set up to open PDF document files (application/pdf)");
    qzsr::openpdffile();
    EXPECT_EQ(desk.viewed, QStringList{*desk.answer});
    EXPECT_EQ(desk.messages, QStringList{"Couldn't open " + *desk.answer
                                         + ": no program is set up to open PDF document files (application/pdf)"});
}

TEST_F(Openpdffile, tellsTheUserThatANamedPipeOrADeviceIsNoFileAndStartsNoViewer)
{
    const QString pipe = QDir(dir.path()).filePath("pipe.pdf");
    ASSERT_TRUE(makeFifo(pipe));
    const QString pipeLink = QDir(dir.path()).filePath("pipelink.pdf");
    ASSERT_TRUE(makeLink(pipeLink, pipe));
    const QString deviceLink = QDir(dir.path()).filePath("zero.pdf");
    ASSERT_TRUE(makeLink(deviceLink, "/dev/zero"));
    const struct {
        QString path;
        const char* why;
    } cases[] = {
        {pipe, "it is a named pipe, not a regular file"},
        {pipeLink, "it is a named pipe, not a regular file"},
        {deviceLink, "it is a device, not a regular file"},
    };
    for (const auto& c : cases) {
        desk.messages.clear();
        desk.answer = c.path;
        qzsr::openpdffile();
        EXPECT_EQ(desk.messages, QStringList{"Couldn't open " + c.path + ": " + c.why}) << c.path.toStdString();
    }
    EXPECT_TRUE(desk.viewed.isEmpty());
}

// Two forms of cancel, a missing file and a folder all end the same way. The dialog is shown each
// time, but no viewer opens and no message appears.
TEST_F(Openpdffile, doesNothingWhenCancelledOrWhenTheFileIsGone)
{
    desk.answer = std::nullopt;
    qzsr::openpdffile();
    desk.answer = QString();
    qzsr::openpdffile();
    desk.answer = QDir(dir.path()).filePath("gone.pdf");
    qzsr::openpdffile();
    desk.answer = dir.path();  // a folder is not a file
    qzsr::openpdffile();
    EXPECT_EQ(desk.dialogs.size(), 4u);
    EXPECT_TRUE(desk.viewed.isEmpty());
    EXPECT_TRUE(desk.messages.isEmpty());
}

}  // namespace
