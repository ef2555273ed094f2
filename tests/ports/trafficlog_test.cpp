#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"
#include "tests/support/notafile.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> rowsOf(const TrafficLog& log)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < log.size(); ++i)
        rows.push_back(log.rowText(i).toStdString());
    return rows;
}

std::vector<std::string> rowsOf(const TrafficLogModel& model)
{
    std::vector<std::string> rows;
    for (int i = 0; i < model.rowCount(); ++i)
        rows.push_back(model.data(model.index(i)).toString().toStdString());
    return rows;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const std::vector<std::uint8_t> kRevisionRequest{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

}  // namespace

TEST(TrafficLog, rowsStandNewestFirstAndDeviceRowsGoToTheBottom)
{
    TrafficLog log;
    log.insertTop("note off: ", std::vector<std::uint8_t>{0x80, 0x40, 0x00});
    log.appendText("Input: Error 2 3 FF 1");
    log.insertTopText("inport.connectSource 0");
    log.insertTop("Output: Long Data ", kRevisionRequest);
    log.insertTop("realtime: ", {});
    log.appendText(QString::fromUtf8("Gerät \u00e4"));

    EXPECT_EQ(rowsOf(log), (std::vector<std::string>{
                               "realtime: ",
                               "Output: Long Data F0 7E 7F 11 00 F7 ",
                               "inport.connectSource 0",
                               "note off: 80 40 00 ",
                               "Input: Error 2 3 FF 1",
                               "Gerät ä",
                           }));
    EXPECT_EQ(log.rowText(6), QString());
}

TEST(TrafficLog, rowsKeepTheirBytesAcrossManyChunksAndOutsizedRows)
{
    // Enough rows to fill several storage chunks, with rows larger than a chunk between them.
    TrafficLog log;
    std::vector<std::uint8_t> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        log.insertTop("r: ", bytes);
        if (i == 5 || i == 15000)
            log.insertTop("big: ", big);
    }
    ASSERT_EQ(log.size(), std::size_t(n + 2));

    std::string bigText = "big: ";
    for (std::uint8_t b : big) {
        static const char* hex = "0123456789ABCDEF";
        bigText += hex[b >> 4];
        bigText += hex[b & 15];
        bigText += ' ';
    }
    std::size_t row = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (i == 5 || i == 15000) {
            ASSERT_EQ(log.rowText(row++).toStdString(), bigText);
        }
        char want[16];
        std::snprintf(want, sizeof want, "r: %02X %02X ", i & 0xFF, (i >> 8) & 0xFF);
        ASSERT_EQ(log.rowText(row++).toStdString(), want) << "row " << row - 1;
    }
}

TEST(TrafficLog, clearRemovesEveryRowAndTheLogFillsAgain)
{
    TrafficLog log;
    for (int i = 0; i < 5000; ++i)
        log.insertTop("x: ", kRevisionRequest);
    log.clear();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.rowText(0), QString());
    log.insertTopText("again");
    EXPECT_EQ(rowsOf(log), std::vector<std::string>{"again"});
}

TEST(TrafficLogFile, holdsTheBannersAndEachLogNewestFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("midiio.txt");
    TrafficLog in, out;

    struct Case {
        const char* name;
        void (*fill)(TrafficLog& in, TrafficLog& out);
        QByteArray file;
    };
    const Case cases[] = {
        {"both logs empty", [](TrafficLog&, TrafficLog&) {},
         "***************** Midi In ***********************\n"
         "***************** Midi Out ***********************\n"},
        {"one revision request sent",
         [](TrafficLog&, TrafficLog& o) { o.insertTop("Output: Long Data ", kRevisionRequest); },
         "***************** Midi In ***********************\n"
         "***************** Midi Out ***********************\n"
         "Output: Long Data F0 7E 7F 11 00 F7 \n"},
        {"rows of both logs, newest first",
         [](TrafficLog& i, TrafficLog& o) {
             i.insertTop("realtime: ", std::vector<std::uint8_t>{0xF8});
             i.insertTop("parsesysx: ", std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7});
             o.insertTopText(QString::fromUtf8("Gerät 1"));
             o.insertTopText("outport 2");
         },
         "***************** Midi In ***********************\n"
         "parsesysx: F0 7E 7F 7F 00 F7 \n"
         "realtime: F8 \n"
         "***************** Midi Out ***********************\n"
         "outport 2\n"
         "Ger\xC3\xA4t 1\n"},
    };
    for (const Case& c : cases) {
        in.clear();
        out.clear();
        c.fill(in, out);
        // Saving twice replaces the file rather than appending to it.
        ASSERT_TRUE(TrafficLog::saveLogs(path, in, out)) << c.name;
        ASSERT_TRUE(TrafficLog::saveLogs(path, in, out)) << c.name;
        EXPECT_EQ(readAll(path), c.file) << c.name;
    }
}

TEST(TrafficLogFile, aSaveThatCannotWriteItsFileReportsFailure)
{
    QTemporaryDir dir;
    EXPECT_FALSE(TrafficLog::saveLogs(dir.filePath("no/such/folder/midiio.txt"), TrafficLog{}, TrafficLog{}));

    // A device that takes no bytes makes the row writer fail.
    TrafficLog log;
    log.insertTopText("row");
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(log.writeRows(readOnly));

    // A path that is a folder cannot be replaced; the folder stays.
    const QString folder = dir.filePath("midiio.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(TrafficLog::saveLogs(folder, log, log));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(TrafficLogFile, aSaveWhereANamedPipeOrADeviceStandsLeavesItThereAndSaysWhy)
{
    QTemporaryDir dir;
    const QString node = dir.filePath("node");
    ASSERT_TRUE(makeZeroNode(node));  // a private device node; a named pipe without root
    const bool isDevice = isDeviceNode(node);
    const QString pipe = dir.filePath("pipe");
    ASSERT_TRUE(makeFifo(pipe));
    const struct {
        const char* what;
        const QString& target;
        const char* why;
    } cases[] = {
        {"a link to a device node", node,
         isDevice ? "it is a device, not a regular file" : "it is a named pipe, not a regular file"},
        {"a link to a named pipe", pipe, "it is a named pipe, not a regular file"},
    };
    TrafficLog log;
    log.insertTopText("row");
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("midiio%1.txt").arg(n++));
        ASSERT_TRUE(makeLink(path, c.target)) << c.what;
        QString why;
        EXPECT_FALSE(TrafficLog::saveLogs(path, log, log, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), c.target) << c.what;
        EXPECT_FALSE(QFileInfo(c.target).isFile()) << c.what;
    }
    QString why;
    EXPECT_FALSE(TrafficLog::saveLogs(pipe, log, log, &why));
    EXPECT_EQ(why, "it is a named pipe, not a regular file");
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

class TrafficLogModelTest : public ::testing::Test {
protected:
    TrafficLogModel model{"Input Events"};
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy inserted{&model, &QAbstractItemModel::rowsInserted};
};

TEST_F(TrafficLogModelTest, newRowsReachTheLogAtOnceAndViewsInOneNotificationLater)
{
    model.insertTop("note off: ", std::vector<std::uint8_t>{0x80, 0x40, 0x00});
    model.flush();
    ASSERT_EQ(inserted.count(), 1);

    model.insertTopText("b");
    model.insertTopText("c");
    model.appendText("bottom");
    // Stored already, not yet announced: views still see the one old row.
    EXPECT_EQ(model.log().size(), 4u);
    EXPECT_EQ(rowsOf(model), std::vector<std::string>{"note off: 80 40 00 "});

    ASSERT_TRUE(inserted.wait(2000));
    // Top rows and bottom rows are announced as two ranges, together.
    ASSERT_EQ(inserted.count(), 3);
    EXPECT_EQ(inserted.at(1).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(1).at(2).toInt(), 1);
    EXPECT_EQ(inserted.at(2).at(1).toInt(), 3);
    EXPECT_EQ(inserted.at(2).at(2).toInt(), 3);
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"c", "b", "note off: 80 40 00 ", "bottom"}));
}

TEST_F(TrafficLogModelTest, clearDropsRowsNotYetAnnounced)
{
    model.insertTopText("a");
    model.flush();
    model.insertTopText("b");
    model.appendText("c");
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(model.log().empty());
    model.flush();
    EXPECT_EQ(inserted.count(), 1);
    model.insertTopText("d");
    model.flush();
    EXPECT_EQ(rowsOf(model), std::vector<std::string>{"d"});
}

TEST_F(TrafficLogModelTest, withNoDelayEveryRowIsAnnouncedAsItArrives)
{
    model.setCoalesceInterval(0);
    model.insertTopText("a");
    model.appendText("z");
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(rowsOf(model), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Input Events");
}

TEST(TrafficLogView, showsOneColumnUnderItsHeadingWithOneRowSelectable)
{
    TrafficLogView view("Output Events");
    view.setGeometry(5, 258, 572, 152);
    view.show();
    view.logModel()->insertTopText("older");
    view.logModel()->insertTopText("newer");
    view.logModel()->flush();

    EXPECT_EQ(view.model()->headerData(0, Qt::Horizontal).toString(), "Output Events");
    EXPECT_EQ(view.model()->columnCount(), 1);
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(view.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view.model()->data(view.model()->index(0, 0)).toString(), "newer");
    // The one column fills the view's width.
    EXPECT_EQ(view.horizontalHeader()->sectionSize(0), view.viewport()->width());
}
