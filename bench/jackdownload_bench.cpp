// The firmware download over JACK: a 64 kB file sent by the protocol module
// through the MIDI ports window to the simulated unit program, on a private
// JACK server with the dummy driver at a period of 256 frames. Each block
// waits for the unit's ACK, so the floor is one period per block round trip.
// Prints each run's wall time (first block sent to the empty block sent),
// the median, the floor and their ratio. The server runs synchronously unless
// told otherwise: an asynchronous server drops the MIDI events of a cycle
// that a client misses, and a download waits for ever for a lost ACK.
//   jackdownload_bench [runs] [period] [async]
#include "jackrig.h"
#include "unitprogram.h"

#include "controls/qzkey.h"
#include "link/mainview.h"
#include "link/midisr.h"
#include "platform/appfolder.h"
#include "ports/midiio.h"
#include "tests/support/firmwarefile.h"
#include "tests/support/scripteddesktop.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFirmwareBytes = 64 * 1024;
constexpr int kBlockBytes = 28;
// A download that sends nothing for this long has stalled.
constexpr int kStallMs = 10000;

// Only the download's end matters here.
class DownloadEnd final : public MainView {
public:
    QEventLoop loop;
    bool ended = false;

    void updpoz(const std::string&) override {}
    void setCorerev(const std::string&) override {}
    void setMainrev(const std::string&) override {}
    void gpinDisplay(std::uint8_t) override {}
    ConfigMirror& configMirror(std::uint8_t) override { return mirror_; }
    void updconf() override {}
    void descClear() override {}
    void descAddRow(const std::string&) override {}
    void setDCount(const std::string&) override {}
    void setKResetEnabled(bool enabled) override
    {
        if (enabled) {
            ended = true;
            loop.quit();
        }
    }

private:
    ConfigMirror mirror_{};
};

bool openPorts(midiio& w, const JackRig& cable)
{
    const int in = w.midiin->findText(QString::fromStdString(cable.hostSource()), Qt::MatchExactly);
    const int out = w.MidiOut->findText(QString::fromStdString(cable.hostDestination()), Qt::MatchExactly);
    if (in < 0 || out < 0)
        return false;
    w.midiin->setCurrentIndex(in);
    w.MidiOut->setCurrentIndex(out);
    QTest::mouseClick(w.minopen, Qt::LeftButton);
    QTest::mouseClick(w.moutopen, Qt::LeftButton);
    return w.minopen->lit && w.moutopen->lit;
}

// One download; its wall time in seconds, or a negative number when it stalled.
double downloadOnce(DownloadEnd& view, ScriptedDesktop& desktop, const QString& path)
{
    desktop.answer = path;
    view.ended = false;
    midisr::initdownfware();
    if (!midisr::downfw)
        return -1;
    QTimer stall;
    std::int32_t lastSent = -1;
    QObject::connect(&stall, &QTimer::timeout, [&] {
        if (midisr::sentlen == lastSent)
            view.loop.quit();
        lastSent = midisr::sentlen;
    });
    stall.start(kStallMs);
    QElapsedTimer t;
    t.start();
    midisr::binsend();  // the unit's ACKs drive the rest
    if (!view.ended)
        view.loop.exec();
    const double s = t.nsecsElapsed() / 1e9;
    return view.ended ? s : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int period = argc > 2 ? std::max(16, std::atoi(argv[2])) : 256;
    const bool async = argc > 3 && std::string(argv[3]) == "async";
    if (const std::string why = JackServer::whyUnusable(); !why.empty()) {
        std::fprintf(stderr, "jackdownload_bench: %s\n", why.c_str());
        return 1;
    }

    QTemporaryDir folder;
    platform::setAppFolder(folder.path());
    const QByteArray firmware = firmwareBytes(kFirmwareBytes);
    const QString path = folder.filePath("korva.bin");
    const QString unitCopy = folder.filePath("unit.bin");
    if (!writeFile(path, firmware))
        return 1;

    JackRig cable("korva-bench-" + std::to_string(::getpid()), period, JackRig::Wiring::cable,
                  async ? JackServer::Mode::asynchronous : JackServer::Mode::synchronous);
    if (!cable.problem().empty()) {
        std::fprintf(stderr, "jackdownload_bench: %s\n", cable.problem().c_str());
        return 1;
    }
    UnitProgram unit(QStringLiteral(KORVA_SIM_UNIT), QString::fromStdString(cable.unitSource()),
                     QString::fromStdString(cable.unitDestination()), {"--firmware", unitCopy});
    if (!unit.started() || !unit.waitForLine("ready", 30000)) {
        std::fprintf(stderr, "jackdownload_bench: the simulated unit found no ports\n");
        return 1;
    }

    ScriptedDesktop desktop;
    DownloadEnd view;
    midisr::setMainView(&view);
    int rc = 0;
    {
        midiio& w = midiio::instance();
        if (!openPorts(w, cable)) {
            std::fprintf(stderr, "jackdownload_bench: cannot open the cable's ports\n");
            rc = 1;
        }
        const int blocks = (kFirmwareBytes + kBlockBytes - 1) / kBlockBytes;
        const double floor = blocks * double(period) / JackServer::kSampleRate;
        std::vector<double> times;
        for (int i = 0; i < runs && rc == 0; ++i) {
            const double s = downloadOnce(view, desktop, path);
            const QString done = QStringLiteral("firmware %1").arg(kFirmwareBytes);
            QFile copy(unitCopy);
            if (s < 0 || !unit.waitForLine(done, 30000, i + 1) || !copy.open(QIODevice::ReadOnly)
                || copy.readAll() != firmware) {
                std::fprintf(stderr, "jackdownload_bench: run %d stalled or arrived damaged at %d bytes%s\n", i + 1,
                             midisr::sentlen, cable.xrunText().c_str());
                rc = 1;
                break;
            }
            times.push_back(s);
            std::printf("run %d: %.3f s, %.2f ms per block%s\n", i + 1, s, 1000 * s / blocks,
                        cable.xrunText().c_str());
            std::fflush(stdout);
        }
        if (!times.empty()) {
            std::sort(times.begin(), times.end());
            const std::size_t n = times.size();
            const double median = (times[(n - 1) / 2] + times[n / 2]) / 2;
            std::printf("%d bytes in %d blocks at period %d (%.2f ms): median %.3f s over %zu runs; "
                        "floor %.3f s (one period per block); ratio %.2f; %s server\n",
                        kFirmwareBytes, blocks, period, 1000.0 * period / JackServer::kSampleRate, median,
                        times.size(), floor, median / floor, async ? "asynchronous" : "synchronous");
        }
    }
    delete midiio::ifExists();
    midisr::setMainView(nullptr);
    return rc;
}
