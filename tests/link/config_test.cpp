/*
 * Exercises the settings table in config: 256 strings in parray, read as 128 pairs with the key at
 * element 2i and its value at 2i + 1. A lookup runs up to the first empty key and reports through
 * the flag cfound. initconfig fills the table from a file, one line per element, and saveconfig
 * writes it back under the name initconfig was last given. This state is global, so the fixture
 * starts each test with an empty table and its own temporary folder. Its helpers touch the file
 * directly, which lets loading and saving be checked apart.
 */
#include "link/config.h"

#include "platform/appfolder.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/hangguard.h"
#include "tests/support/notafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

using config::parray;

const QString kName = QStringLiteral("zovodod.ini");

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        platform::setAppFolder(dir.path());
        // Besides emptying the table, this sets config::filename, which a later saveconfig needs.
        config::initconfig(kName.toStdString());  // no file yet: an empty table
        // The flag outlives a test, so it is set to a known value here.
        config::cfound = false;
    }
    // The folder setting is global and would otherwise go on naming a directory that is deleted
    // along with dir.
    void TearDown() override { platform::setAppFolder(QString()); }

    QString path() const { return QDir(dir.path()).filePath(kName); }
    void writefile(const QByteArray& text) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }
    QByteArray readfile() const
    {
        QFile f(path());
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void load(const QByteArray& text) const
    {
        writefile(text);
        config::initconfig(kName.toStdString());
    }
    QStringList entries() const
    {
        // Hidden entries are listed too, so a temporary file left behind by a save would show
        // whatever its name.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

// 256 lines: the given ones, then empty ones.
QByteArray filewith(const std::vector<const char*>& lines)
{
    QByteArray text;
    for (const char* l : lines)
        text += QByteArray(l) + '\n';
    // Saving writes unused elements as empty lines, so an expected file needs them as well: two
    // given lines are followed by 254 bare line ends.
    for (std::size_t i = lines.size(); i < config::kElements; ++i)
        text += '\n';
    return text;
}

// Bytes this process has read so far, from any file.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string field;
    long long n = -1;
    // Each line of this file is a name with a colon and then a number, so the pairs can be read in
    // turn until the wanted name comes up.
    while (io >> field >> n)
        if (field == "rchar:")
            return n;
    // Reached when the file or the field is absent; a caller must check for -1 before trusting a
    // difference of two readings.
    return -1;
}

// ---- lookup and store ----

TEST_F(Settings, storesNewKeysInTheFirstFreePairAndReplacesOnlyTheValueOfAKnownKey)
{
    EXPECT_TRUE(config::putconfig("midiin", "Port A"));
    EXPECT_EQ(parray[0], "midiin");
    EXPECT_EQ(parray[1], "Port A");
    EXPECT_TRUE(config::putconfig("midiout", "Port B"));
    EXPECT_EQ(parray[2], "midiout");
    EXPECT_EQ(parray[3], "Port B");
    // The key is already in pair 0, so only element 1 may change and no third pair may appear.
    EXPECT_TRUE(config::putconfig("midiin", "Port C"));
    EXPECT_EQ(parray[0], "midiin");
    EXPECT_EQ(parray[1], "Port C");
    EXPECT_EQ(parray[2], "midiout");
    EXPECT_EQ(parray[3], "Port B");
    EXPECT_EQ(parray[4], "");
    EXPECT_EQ(config::getstring("midiin"), "Port C");
    EXPECT_TRUE(config::cfound);
}

TEST_F(Settings, anAbsentKeyReadsEmptyOrZeroAndTheLookupPointsAtTheFirstFreePair)
{
    config::putconfig("midiin", "Port A");
    EXPECT_EQ(config::getstring("midiout"), "");
    EXPECT_FALSE(config::cfound);
    // For an absent key the index is where it would be stored. Pair 0 is taken, so that is 1, and
    // only cfound tells this from a hit.
    EXPECT_EQ(config::findconfig("midiout"), 1);
    EXPECT_FALSE(config::cfound);
    // Set by hand so that the check after getint shows the flag being cleared, not merely left
    // false by the lookup before.
    config::cfound = true;
    EXPECT_EQ(config::getint("midiout"), 0);
    EXPECT_FALSE(config::cfound);
    EXPECT_EQ(config::findconfig("midiin"), 0);
    EXPECT_TRUE(config::cfound);
}

TEST_F(Settings, keysCompareWithLetterCase)
{
    config::putconfig("midiin", "a");
    EXPECT_EQ(config::getstring("MIDIIN"), "");
    EXPECT_FALSE(config::cfound);
    config::putconfig("MidiIn", "b");
    EXPECT_EQ(config::getstring("midiin"), "a");
    EXPECT_EQ(config::getstring("MidiIn"), "b");
}

TEST_F(Settings, getintReadsTheValueAsADecimalWholeNumberAndANonNumberAsZeroWhileFound)
{
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "12.7" gives 12. A number too large for 32 bits gives the largest one, 2147483647.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"-5", -5}, {"120", 120}, {" 42", 42}, {"12.7", 12}, {"abc", 0}, {"", 0},
        {"99999999999", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        config::putconfig("k", text);
        // Cleared after the store, so that a true flag below can only come from getint.
        config::cfound = false;
        EXPECT_EQ(config::getint("k"), value) << text;
        EXPECT_TRUE(config::cfound) << text;
    }
    // The overload for numbers stores decimal text, which getstring then reads like any other
    // value.
    config::putconfig("n", -77);
    EXPECT_EQ(config::getstring("n"), "-77");
}

TEST_F(Settings, aFullTableStoresNoNewKeyAndKeepsEverySetting)
{
    // Takes all 128 pairs, so no empty key is left to end a lookup or to take a new setting.
    for (int i = 0; i < config::kPairs; ++i)
        ASSERT_TRUE(config::putconfig("key" + std::to_string(i), std::to_string(i)));
    const auto before = parray;

    EXPECT_FALSE(config::putconfig("extra", "x"));
    EXPECT_FALSE(config::putconfig("extra", 5));
    EXPECT_EQ(parray, before);
    EXPECT_EQ(config::getstring("extra"), "");
    EXPECT_FALSE(config::cfound);
    // With no match and no free pair the index is 0, the same as for a hit on the first key. Code
    // that uses the index must look at cfound first.
    EXPECT_EQ(config::findconfig("extra"), 0);

    // Known keys, the first and the last, can still change.
    EXPECT_TRUE(config::putconfig("key0", "zero"));
    // key127 sits in the last pair, elements 254 and 255, so this also covers the upper end of the
    // search.
    EXPECT_TRUE(config::putconfig("key127", "last"));
    EXPECT_EQ(parray[1], "zero");
    EXPECT_EQ(parray[255], "last");
}

TEST_F(Settings, keysAndValuesThatCannotBeOneLineAreNotStored)
{
    // An empty key marks a pair as free, so a setting stored under one could never be found.
    EXPECT_FALSE(config::putconfig("", "v"));
    EXPECT_FALSE(config::putconfig("a\nb", "v"));
    EXPECT_FALSE(config::putconfig("k", "line\rbreak"));
    EXPECT_FALSE(config::putconfig("k", "line\nbreak"));
    // A value-initialised array holds 256 empty strings: none of the refused calls left half a
    // pair behind.
    EXPECT_EQ(parray, decltype(parray){});
    // An empty value, unlike an empty key, is allowed. It reads the same as an absent key, and
    // only cfound tells the two apart.
    EXPECT_TRUE(config::putconfig("k", ""));
    EXPECT_EQ(parray[0], "k");
    EXPECT_EQ(config::getstring("k"), "");
    EXPECT_TRUE(config::cfound);
}

// ---- window positions ----

struct Window final : config::PositionedWindow {
    // The starting position differs from every position stored by the tests, so a coordinate that
    // was not set is easy to spot. The setters also log their calls, which shows their order and
    // whether they ran at all.
    std::string title = "Keyboard";
    int l = 11, t = 22;
    std::vector<std::string> calls;
    std::string positionTitle() const override { return title; }
    int left() const override { return l; }
    int top() const override { return t; }
    void setLeft(int v) override { l = v; calls.push_back("left " + std::to_string(v)); }
    void setTop(int v) override { t = v; calls.push_back("top " + std::to_string(v)); }
};

TEST_F(Settings, putwindowpozStoresLeftThenTopUnderTheTitle)
{
    Window w;
    w.l = 300;
    w.t = -5;
    config::putwindowpoz(w);
    EXPECT_EQ(parray[0], "Keyboard_left");
    EXPECT_EQ(parray[1], "300");
    EXPECT_EQ(parray[2], "Keyboard_top");
    EXPECT_EQ(parray[3], "-5");

    // A second window, still at 11 and 22, takes the position over, so the values must have come
    // through the table.
    Window back;
    config::getwindowpoz(back);
    EXPECT_EQ(back.calls, (std::vector<std::string>{"left 300", "top -5"}));
}

TEST_F(Settings, getwindowpozLeavesACoordinateWhoseKeyIsMissing)
{
    config::putconfig("Keyboard_left", "-5");
    Window w;
    config::getwindowpoz(w);
    EXPECT_EQ(w.l, -5);
    // The absent key would read as 0, so top keeps its 22 only if the window is left alone when
    // nothing is found.
    EXPECT_EQ(w.t, 22);
    EXPECT_EQ(w.calls, std::vector<std::string>{"left -5"});

    Window none;
    none.title = "Other";
    config::getwindowpoz(none);
    EXPECT_TRUE(none.calls.empty());
}

// ---- loading ----

TEST_F(Settings, loadingPutsLineIIntoElementIAndAnEmptyKeyLineHidesThePairsAfterIt)
{
    load(filewith({"midiin", "A", "midiout", "B", "", "", "Keyboard_left", "40"}));
    EXPECT_EQ(config::getstring("midiout"), "B");
    EXPECT_EQ(config::getstring("Keyboard_left"), "");
    EXPECT_FALSE(config::cfound);
    EXPECT_EQ(parray[6], "Keyboard_left");  // still in the table, just not found

    // The new key goes into the gap at pair 2, not after the last used pair.
    EXPECT_TRUE(config::putconfig("Keyboard_top", "9"));
    EXPECT_EQ(parray[4], "Keyboard_top");
    EXPECT_EQ(parray[5], "9");
}

TEST_F(Settings, loadingAcceptsLfCrlfAndLoneCrLineEndings)
{
    struct Case {
        QByteArray text;
        std::vector<std::string> lines;
    };
    // CR followed by LF is one line end, but LF followed by CR is two, so "a\n\rb" has an empty
    // line in the middle. The case with a zero byte passes its lengths, 6 and 4, because a plain C
    // string would stop at that byte.
    const Case cases[] = {
        {"a\nb\nc\n", {"a", "b", "c", ""}},
        {"a\r\nb\r\nc\r\n", {"a", "b", "c", ""}},
        {"a\rb\rc\r", {"a", "b", "c", ""}},
        {"a\nb\r\nc\rd", {"a", "b", "c", "d", ""}},
        {"a\n\nb", {"a", "", "b", ""}},
        {"a\r\rb", {"a", "", "b", ""}},
        {"a\r\n\r\nb", {"a", "", "b", ""}},
        {"a\n\rb", {"a", "", "b", ""}},
        {"last line unended", {"last line unended", ""}},
        {"\n", {"", ""}},
        {"", {"", ""}},
        {QByteArray("k\0ey\nv", 6), {std::string("k\0ey", 4), "v", ""}},
    };
    for (const auto& c : cases) {
        // Every element starts with old text, so the elements after the last line of the file are
        // empty only if loading clears them.
        parray.fill("stale");
        load(c.text);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(parray[i], c.lines[i]) << c.text.toStdString() << " line " << i;
        EXPECT_EQ(parray[255], "") << c.text.toStdString();
    }
}

TEST_F(Settings, loadingReadsAtMost256Lines)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "line" + QByteArray::number(i) + "\r\n";
    load(text);
    EXPECT_EQ(parray[0], "line0");
    EXPECT_EQ(parray[255], "line255");
    EXPECT_TRUE(config::saveconfig());
    // 300 lines went in and 256 come out: the surplus is dropped on loading and so is gone from
    // the file after a save.
    EXPECT_EQ(readfile().count('\n'), 256);
    EXPECT_FALSE(readfile().contains("line256"));
}

TEST_F(Settings, aLineOf100MbKeepsItsFirst4kBAndLoadsInBoundedMemoryAndReading)
{
    // A line longer than a line can hold, followed by one more.
    load(QByteArray(3 * config::kMaxLine, 'v') + "\nkey\n");
    EXPECT_EQ(parray[0], std::string(config::kMaxLine, 'v'));
    EXPECT_EQ(parray[1], "key");

    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written in pieces of 1 MB, so the test itself does not raise the memory peak it is about
        // to measure by the size of the file.
        const QByteArray piece(1024 * 1024, 'v');
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(f.write(piece), piece.size());
        ASSERT_EQ(f.write("\nkey\n"), 5);
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const long long readBefore = bytesRead();
    config::initconfig(kName.toStdString());
    const long long read = bytesRead() - readBefore;
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(parray[0], std::string(config::kMaxLine, 'v'));
    // No file that saving writes reaches that far: loading stops before.
    EXPECT_EQ(parray[1], "");
    // A reading of -1 means the counter was not available, and the difference below would then
    // mean nothing.
    ASSERT_GE(readBefore, 0);
    // The extra 64 kB leaves room for reads other than the settings file, such as those of
    // /proc/self/io by bytesRead itself.
    EXPECT_LE(read, static_cast<long long>(config::kMaxFile) + 64 * 1024);
    // ru_maxrss is the peak, in kB: the file never sits in memory.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024);
}

TEST_F(Settings, onlyARegularFileIsReadAndAnythingElseLoadsAsAMissingFileAtOnce)
{
    const QString fifo = QDir(dir.path()).filePath("pipe");
    ASSERT_TRUE(makeFifo(fifo));
    const QString regular = QDir(dir.path()).filePath("regular");
    ASSERT_TRUE(makeRegularFile(regular, "midiout\nB\n"));
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* first;  // element 0 after loading
    };
    // Opening a pipe that has no writer normally blocks, and /dev/zero never ends, so loading must
    // find out what the name leads to before it reads. Links are followed: the one to a regular
    // file loads normally.
    const Case cases[] = {
        {"a named pipe with no writer", makeFifo, ""},
        {"a link to /dev/zero", [](const QString& p) { return makeLink(p, "/dev/zero"); }, ""},
        {"a link to a named pipe", [&](const QString& p) { return makeLink(p, fifo); }, ""},
        {"a link to a regular file", [&](const QString& p) { return makeLink(p, regular); }, "midiout"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "case" + std::to_string(n++) + ".ini";
        ASSERT_TRUE(c.make(QDir(dir.path()).filePath(QString::fromStdString(name)))) << c.what;
        // Puts something in element 0, so a load that gave up without emptying the table would be
        // noticed.
        config::putconfig("midiin", "A");
        {
            const HangGuard guard(std::string("loading ") + c.what);
            config::initconfig(name);
        }
        EXPECT_EQ(parray[0], c.first) << c.what;
        EXPECT_EQ(parray[2], "") << c.what;
        // The name is taken over even when nothing could be loaded, so a later save goes to the
        // new name.
        EXPECT_EQ(config::filename, name) << c.what;
    }
}

TEST_F(Settings, everyFileThatSavingWritesLoadsBackWhole)
{
    // What would not fit in a line of the file is not stored.
    EXPECT_FALSE(config::putconfig("k", std::string(config::kMaxLine + 1, 'v')));
    EXPECT_FALSE(config::putconfig(std::string(config::kMaxLine + 1, 'k'), "v"));
    // Saved as U+FFFD, three bytes each.
    EXPECT_FALSE(config::putconfig("k", std::string(config::kMaxLine / 2, '\xFF')));
    EXPECT_EQ(parray, decltype(parray){});

    // The longest file: every key and value at the longest a line holds.
    for (int i = 0; i < config::kPairs; ++i) {
        // The digits at the front keep the keys distinct once they are padded: "1kkk..." and
        // "12kk..." differ at the second character.
        std::string key = std::to_string(i);
        key.resize(config::kMaxLine, 'k');
        std::string value;
        while (value.size() < config::kMaxLine)
            value += "\xC3\xA4";  // ä
        ASSERT_TRUE(config::putconfig(key, value)) << i;
    }
    ASSERT_TRUE(config::saveconfig());
    // Every line is full and ends in a single LF, hence kMaxLine + 1 bytes for each of the 256
    // elements.
    EXPECT_EQ(QFileInfo(path()).size(), config::kElements * (config::kMaxLine + 1));
    const auto saved = parray;
    parray.fill("stale");
    config::initconfig(kName.toStdString());
    EXPECT_TRUE(parray == saved);  // a megabyte of text: not printed

    // A loaded line that grows when its bytes become UTF-8 keeps as many
    // whole characters as fit, and comes back the same after a save.
    load(QByteArray(2000, '\xFF') + "\nvalue\n");
    // Each FF byte becomes a three-byte character, so 2000 of them would need 6000 bytes. The line
    // is cut to the largest multiple of three that fits, never inside a character.
    EXPECT_EQ(parray[0].size(), config::kMaxLine / 3 * 3);
    EXPECT_EQ(parray[0].substr(0, 3), "\xEF\xBF\xBD");
    EXPECT_EQ(parray[1], "value");
    const auto loaded = parray;
    ASSERT_TRUE(config::saveconfig());
    config::initconfig(kName.toStdString());
    EXPECT_EQ(parray, loaded);
}

TEST_F(Settings, aMissingOrUnreadableFileLeavesTheTableEmpty)
{
    // Stored first so that the empty table below is the work of the failed load.
    config::putconfig("midiin", "A");
    config::initconfig("absent.ini");
    EXPECT_EQ(parray, decltype(parray){});
    EXPECT_EQ(config::filename, "absent.ini");

    config::putconfig("midiin", "A");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    config::initconfig("folder.ini");
    EXPECT_EQ(parray, decltype(parray){});
}

TEST_F(Settings, bytesThatAreNotUtf8AreReplacedSoTheTableHoldsUtf8)
{
    load("midiin\n\xFF\xFEX\n");
    // Each of the two invalid bytes is replaced by its own U+FFFD, and the valid X after them is
    // kept.
    EXPECT_EQ(parray[1], "\xEF\xBF\xBD\xEF\xBF\xBDX");
}

// ---- saving ----

TEST_F(Settings, savingWrites256LfLinesInUtf8AndLoadingReadsThemBack)
{
    config::putconfig("midiin", "Gerät 1");
    config::putconfig("midiout", "Port B");
    ASSERT_TRUE(config::saveconfig());
    EXPECT_EQ(readfile(), filewith({"midiin", "Gerät 1", "midiout", "Port B"}));
    // Spells out the bytes of the umlaut, so the check does not rest on the encoding of this
    // source file.
    EXPECT_TRUE(readfile().startsWith("midiin\nGer\xC3\xA4t 1\n"));

    const auto saved = parray;
    parray.fill("stale");
    config::initconfig(kName.toStdString());
    EXPECT_EQ(parray, saved);
    EXPECT_EQ(entries(), QStringList{kName});
}

TEST_F(Settings, aValueThatStartsWithByteOrderMarksKeepsThemThroughSaveAndLoad)
{
    // Two marks, because a decoder that strips a leading byte order mark would take one away on
    // each pass, and a single load could hide that.
    const std::string marked = "\xEF\xBB\xBF\xEF\xBB\xBFkey";
    load(QByteArray::fromStdString("midiin\n" + marked + "\n"));
    EXPECT_EQ(parray[1], marked);
    ASSERT_TRUE(config::saveconfig());
    config::initconfig(kName.toStdString());
    EXPECT_EQ(parray[1], marked);
}

TEST_F(Settings, savingReplacesTheWholeFile)
{
    // The old file has 400 lines of 26 bytes, 10400 in all, and the new one only 258. Writing over
    // it without cutting it off would leave old lines at the end.
    QByteArray longer;
    for (int i = 0; i < 400; ++i)
        longer += "old line with some length\n";
    writefile(longer);
    config::putconfig("a", "1");
    ASSERT_TRUE(config::saveconfig());
    EXPECT_EQ(readfile(), filewith({"a", "1"}));
}

TEST_F(Settings, savingWithoutAFileNameFails)
{
    // The fixture has set a name, so it has to be taken away here.
    config::filename.clear();
    EXPECT_FALSE(config::saveconfig());
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(Settings, aSaveThatCannotCreateTheFileFailsAndLeavesWhatIsThere)
{
    // A folder in the way of the file name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(kName));
    config::putconfig("a", "1");
    EXPECT_FALSE(config::saveconfig());
    EXPECT_TRUE(QFileInfo(path()).isDir());

    // The application folder is a plain file.
    const QString plain = QDir(dir.path()).filePath("plain");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    // A path below a plain file cannot be created, so the save fails at its folder and not at the
    // file name.
    platform::setAppFolder(plain);
    EXPECT_FALSE(config::saveconfig());
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep me");
}

TEST_F(Settings, aSaveWhereSomethingElseThanARegularFileStandsFailsAndLeavesItThere)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
        const char* why;  // what saving there answers; null: only its ending is known
    };
    // Both cases are made at the very path that saving uses. The device node stands next to it,
    // with .dev added to the name.
    const Case cases[] = {
        {"a named pipe", makeFifo, "it is a named pipe, not a regular file"},
        {"a link to a device",
         [this](const QString& p) { return makeZeroNode(path() + ".dev") && makeLink(p, path() + ".dev"); },
         nullptr},
    };
    config::putconfig("a", "1");
    for (const Case& c : cases) {
        ASSERT_TRUE(c.make(path())) << c.what;
        const QFileInfo before(path());
        std::string why;
        {
            // The guard covers the save alone, since opening a pipe with nobody at the other end
            // can block.
            const HangGuard guard(std::string("saving over ") + c.what);
            EXPECT_FALSE(config::saveconfig(&why)) << c.what;
        }
        if (c.why)
            EXPECT_EQ(why, c.why);
        else
            EXPECT_TRUE(QString::fromStdString(why).endsWith(", not a regular file")) << why;
        // Still there, as it was: a link still a link, to something that is not a file.
        const QFileInfo after(path());
        // exists() follows a link to its target, so isSymLink() is asked too, for a link whose
        // target does not resolve.
        EXPECT_TRUE(after.exists() || after.isSymLink()) << c.what;
        EXPECT_FALSE(after.isFile()) << c.what;
        EXPECT_EQ(after.isSymLink(), before.isSymLink()) << c.what;
        // Saving must not have put a regular file in place of the link's target either.
        EXPECT_FALSE(QFileInfo(path() + ".dev").isFile()) << c.what;
        // Clears the path for the next case; for a link this removes the link and not what it
        // points at.
        ASSERT_TRUE(QFile::remove(path())) << c.what;
    }
}

TEST_F(Settings, savingThroughALinkWritesTheFileItPointsAtAndKeepsTheLink)
{
    const QString target = QDir(dir.path()).filePath("real.ini");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    ASSERT_TRUE(makeLink(path(), target));
    config::putconfig("a", "1");
    ASSERT_TRUE(config::saveconfig());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readfile(), filewith({"a", "1"}));
    // Read under its own name as well: a save that replaced the link with a new file would pass
    // the check above but leave "old" here.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), filewith({"a", "1"}));
}

TEST_F(Settings, aSaveThatFailsWhileWritingKeepsThePreviousFileWhole)
{
    config::putconfig("midiin", "A");
    // This save is made without a limit and gives the contents that must survive the failing one.
    ASSERT_TRUE(config::saveconfig());
    const QByteArray old = readfile();

    // A file size limit makes the write itself fail, also for root.
    config::putconfig("big", std::string(config::kMaxLine, 'x'));
    bool ok = true;
    {
        // The long value and the line ends together exceed 4096 bytes, so writing breaks off
        // partway. The limit lives only in this block, and the checks that follow run after it.
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        ok = config::saveconfig();
    }

    EXPECT_FALSE(ok);
    EXPECT_EQ(readfile(), old);
    EXPECT_EQ(entries(), QStringList{kName});  // no temporary file left behind
}

}  // namespace
