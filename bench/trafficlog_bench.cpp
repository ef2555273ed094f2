// Measures the traffic log and its view with the view shown and the event loop
// running, beside a QListWidget fed with insertItem(0) as the baseline.
#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"

#include "link/qzsr.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListWidget>
#include <QTimer>

#include <malloc.h>
#include <time.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// One firmware block as it leaves (38 bytes) and the unit's ACK (6 bytes).
const std::vector<std::uint8_t> kBlock = [] {
    std::vector<std::uint8_t> b{0xF0, 0x7E, 0x7F, 0x04, 0x1C};
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 7; ++i)
            b.push_back(static_cast<std::uint8_t>((g * 7 + i) * 3 & 0x7F));
        b.push_back(0x55);
    }
    b.push_back(0xF7);
    return b;
}();
const std::vector<std::uint8_t> kAck{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
const std::vector<std::uint8_t> kClock{0xF8};

// Row k of the traffic the logs see during a download: block, ACK, clock.
struct Traffic {
    const char* label;
    const std::vector<std::uint8_t>* bytes;
};
Traffic traffic(long k)
{
    switch (k % 3) {
    case 0: return {"Output: Long Data ", &kBlock};
    case 1: return {"parsesysx: ", &kAck};
    default: return {"realtime: ", &kClock};
    }
}
QString trafficText(long k)
{
    const Traffic t = traffic(k);
    std::string s = t.label;
    qzsr::appendhex(s, *t.bytes);
    return QString::fromStdString(s);
}

double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

long rssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// One log on screen, either ours or the baseline, behind one interface.
struct Side {
    const char* name;
    std::function<void(long k)> insert;  // one row on top
    std::function<void(long n)> fill;    // n more rows, as fast as the side allows
    std::function<long()> rows;
    std::function<void()> finish;  // tells the view of every row and lets it paint
};

// Mean wall time of one insert, the event loop run after each so the view
// takes the row in; stops early when the time budget is spent.
double perInsertMicros(Side& side, int inserts, double budgetSeconds)
{
    QElapsedTimer wall;
    wall.start();
    int done = 0;
    for (; done < inserts && wall.nsecsElapsed() < budgetSeconds * 1e9; ++done) {
        side.insert(done);
        QCoreApplication::processEvents();
    }
    side.finish();
    return double(wall.nsecsElapsed()) / 1e3 / done;
}

// Feeds `rate` rows a second for `seconds`, rows released by a 1 ms timer as
// they fall due; gives the process's CPU time over the wall time and the rows
// actually fed (a side that cannot keep up falls behind).
std::pair<double, long> cpuShare(Side& side, int rate, double seconds)
{
    QElapsedTimer wall;
    long fed = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const long due = long(double(wall.nsecsElapsed()) * 1e-9 * rate);
        // At most a few rows a tick, so a slow side cannot stall the loop past the end.
        for (int n = 0; fed < due && n < 20; ++n)
            side.insert(fed++);
    });
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    const double cpu0 = cpuSeconds();
    wall.start();
    tick.start(1);
    loop.exec();
    tick.stop();
    const double share = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) * 1e-9);
    return {share, fed};
}

struct Figures {
    double at1k = 0, at1m = 0, share = 0;
    long fed = 0;
    double fill1mSeconds = 0;
    long rssGrowthMiB = 0;
};

Figures measure(Side& side)
{
    Figures f;
    side.fill(1000);
    settle();
    f.at1k = perInsertMicros(side, 2000, 2.0);
    const long before = rssKiB();
    QElapsedTimer t;
    t.start();
    side.fill(1000000 - side.rows());
    settle();
    f.fill1mSeconds = double(t.nsecsElapsed()) * 1e-9;
    f.rssGrowthMiB = (rssKiB() - before) / 1024;
    f.at1m = perInsertMicros(side, 2000, 3.0);
    auto [share, fed] = cpuShare(side, 1000, 5.0);
    f.share = share;
    f.fed = fed;
    return f;
}

// The feeding timer alone, inserting nothing: what the harness itself costs.
double harnessShare()
{
    Side idle{"idle", [](long) {}, [](long) {}, [] { return 0L; }, [] {}};
    return cpuShare(idle, 1000, 2.0).first;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // "--ours": leave out the baseline (for profiling).
    const bool baseline = !(argc > 1 && std::strcmp(argv[1], "--ours") == 0);

    // Memory and save time of a million rows of download traffic: 500,000
    // blocks in the output log and their 500,000 ACKs in the input log.
    {
        malloc_trim(0);
        const long before = rssKiB();
        auto* in = new TrafficLogView("Input Events");
        auto* out = new TrafficLogView("Output Events");
        in->setGeometry(5, 94, 572, 152);
        out->setGeometry(5, 258, 572, 152);
        in->show();
        out->show();
        settle();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 500000; ++i) {
            out->logModel()->insertTop("Output: Long Data ", kBlock);
            in->logModel()->insertTop("parsesysx: ", kAck);
        }
        in->logModel()->flush();
        out->logModel()->flush();
        settle();
        const double fillSeconds = double(t.nsecsElapsed()) * 1e-9;
        const long grownKiB = rssKiB() - before;
        const QString path = QDir::temp().filePath("korva_trafficlog_bench_midiio.txt");
        t.restart();
        const bool saved = TrafficLog::saveLogs(path, in->logModel()->log(), out->logModel()->log());
        const double saveSeconds = double(t.nsecsElapsed()) * 1e-9;
        const qint64 fileBytes = QFileInfo(path).size();
        QFile::remove(path);
        std::printf("1,000,000 rows of firmware traffic (500,000 38-byte blocks + 500,000 ACKs), views shown:\n");
        std::printf("  filled in %.2f s; RSS growth %.1f MB (%.0f bytes a row)\n", fillSeconds, grownKiB / 1024.0,
                    grownKiB * 1024.0 / 1e6);
        std::printf("  saved \"midiio.txt\" format (%.1f MB) in %.3f s%s\n\n", double(fileBytes) / 1e6, saveSeconds,
                    saved ? "" : "  SAVE FAILED");
        delete in;
        delete out;
        settle();
        malloc_trim(0);
    }

    Figures ours, base;
    {
        auto* view = new TrafficLogView("Output Events");
        view->setGeometry(5, 258, 572, 152);
        view->show();
        settle();
        TrafficLogModel* model = view->logModel();
        Side side{"TrafficLogView",
                  [model](long k) {
                      const Traffic t = traffic(k);
                      model->insertTop(t.label, *t.bytes);
                  },
                  [model](long n) {
                      for (long k = 0; k < n; ++k) {
                          const Traffic t = traffic(k);
                          model->insertTop(t.label, *t.bytes);
                      }
                      model->flush();
                  },
                  [model] { return long(model->log().size()); },
                  [model] {
                      model->flush();
                      settle();
                  }};
        ours = measure(side);

        // The same with every row announced to the view as it arrives.
        model->clear();
        model->setCoalesceInterval(0);
        side.fill(1000);
        settle();
        const double immediate1k = perInsertMicros(side, 2000, 2.0);
        model->setCoalesceInterval(TrafficLogModel::kDefaultCoalesceMs);
        side.fill(1000000 - side.rows());
        model->setCoalesceInterval(0);
        settle();
        const double immediate1m = perInsertMicros(side, 2000, 3.0);
        std::printf("TrafficLogView, each row announced at once (no coalescing): %.2f us/insert at 1,000 rows, "
                    "%.2f us at 1,000,000 (ratio %.2f)\n\n",
                    immediate1k, immediate1m, immediate1m / immediate1k);
        delete view;
        settle();
        malloc_trim(0);
    }
    if (baseline) {
        auto* list = new QListWidget;
        list->setUniformItemSizes(true);
        list->setGeometry(5, 258, 572, 152);
        list->show();
        settle();
        Side side{"QListWidget",
                  [list](long k) { list->insertItem(0, trafficText(k)); },
                  [list](long n) {
                      // Bulk-filled (one insertion) so the baseline's fill takes seconds, not hours.
                      QStringList rows;
                      rows.reserve(n);
                      for (long k = 0; k < n; ++k)
                          rows.append(trafficText(k));
                      list->addItems(rows);
                  },
                  [list] { return long(list->count()); },
                  [] { settle(); }};
        base = measure(side);
        delete list;
        settle();
    }

    const double harness = harnessShare();
    std::printf("%-44s %16s %16s\n", "", "TrafficLogView", "QListWidget");
    std::printf("%-44s %13.2f us %13.2f us\n", "insert on top, 1,000 rows held", ours.at1k, base.at1k);
    std::printf("%-44s %13.2f us %13.2f us\n", "insert on top, 1,000,000 rows held", ours.at1m, base.at1m);
    std::printf("%-44s %16.2f %16.2f\n", "ratio 1,000,000 / 1,000", ours.at1m / ours.at1k, base.at1m / base.at1k);
    std::printf("%-44s %15.1f%% %15.1f%%\n", "CPU share, 1,000 rows/s for 5 s on 1M rows", ours.share * 100,
                base.share * 100);
    std::printf("%-44s %15.1f%%\n", "  of which the feeding timer alone", harness * 100);
    std::printf("%-44s %16ld %16ld\n", "  rows fed of 5,000 due", ours.fed, base.fed);
    std::printf("%-44s %14.2f s %14.2f s\n", "fill to 1,000,000 rows", ours.fill1mSeconds, base.fill1mSeconds);
    std::printf("%-44s %13ld MB %13ld MB\n", "  RSS growth of that fill", ours.rssGrowthMiB, base.rssGrowthMiB);

    const bool ok = ours.at1m <= 2 * ours.at1k && ours.share <= 0.10;
    std::printf("\ntargets (flat insert cost within 2x, CPU share at most 10%%): %s\n", ok ? "met" : "NOT MET");
    return ok ? 0 : 1;
}
