// Host time per firmware block: from the unit's ACK handed to the ports
// window's input (which hands it to the decoder) to the next block handed to
// the MIDI service, in the application as it starts, on the in-memory MIDI
// service, with the ports window's two traffic logs and the main window's
// description list on screen. Between blocks the event loop runs (painting
// the logs) outside the timed span; a second figure times that work too.
//   blockhost_bench [blocks]
#include "app/mainwin.h"
#include "app/startup.h"
#include "controls/qzkey.h"
#include "link/midisr.h"
#include "platform/appfolder.h"
#include "platform/menubar.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "ports/midiio.h"
#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"
#include "tests/support/firmwarefile.h"
#include "tests/support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const ByteBuffer kAck{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};

double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void report(const char* what, std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * double(v.size() - 1))]; };
    std::printf("%-34s median %7.1f us  p90 %7.1f us  p99 %7.1f us  max %8.1f us  (%zu blocks)\n", what, at(0.5),
                at(0.9), at(0.99), v.back(), v.size());
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int blocks = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped(service);
    const auto unitOut = service.addSource(QStringLiteral("Korva Out"), QStringLiteral("Korva"));
    const auto unitIn = service.addDestination(QStringLiteral("Korva In"), QStringLiteral("Korva"));
    QTemporaryDir folder;
    platform::setAppFolder(folder.path());

    auto app = korva::startup();
    ScriptedDesktop desktop;
    mainwin& w = mainwin::instance();
    midiio& ports = midiio::instance();
    click(ports.minopen);
    click(ports.moutopen);
    platform::menuItem(w, QStringLiteral("ViewAdvanced"))->trigger();
    QTest::qWait(100);
    if (!ports.isVisible() || !w.Desc->isVisible() || !ports.minopen->lit || !ports.moutopen->lit) {
        std::fprintf(stderr, "blockhost_bench: the windows or the ports did not open\n");
        return 1;
    }

    // One block more than timed, so that every timed ACK sends a full block.
    const QString path = folder.filePath("korva.bin");
    if (!writeFile(path, firmwareBytes((blocks + 1) * 28)))
        return 1;
    desktop.answer = path;
    click(w.Download);
    click(w.Firmware);
    QTest::qWait(50);

    std::vector<double> ackToBlock, withEventLoop;
    for (int i = 0; i < blocks; ++i) {
        const bool alsoLoop = i % 2 == 1;
        if (!alsoLoop)
            QCoreApplication::processEvents();
        const std::size_t before = service.sentTo(unitIn).size();
        const auto t0 = Clock::now();
        service.inject(unitOut, kAck);
        const auto t1 = Clock::now();
        if (alsoLoop)
            QCoreApplication::processEvents();
        const auto t2 = Clock::now();
        if (service.sentTo(unitIn).size() != before + 1) {
            std::fprintf(stderr, "blockhost_bench: ACK %d sent no block\n", i + 1);
            return 1;
        }
        (alsoLoop ? withEventLoop : ackToBlock).push_back(micros((alsoLoop ? t2 : t1) - t0));
    }
    report("ACK to next block", ackToBlock);
    report("ACK to next block, then repaint", withEventLoop);
    std::printf("traffic log rows: input %zu, output %zu; description rows %d; DCount \"%s\"\n",
                ports.eListin->logModel()->log().size(), ports.eListout->logModel()->log().size(),
                w.Desc->count(), qPrintable(w.DCount->text()));
    delete midiio::ifExists();
    delete mainwin::ifExists();
    return 0;
}
