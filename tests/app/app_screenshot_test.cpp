// Pictures of the main window for people to look at, written to
// KORVA_SCREENSHOT_DIR: the narrow view as the program starts, and the
// advanced view after the simulated unit has answered the read-back.

#include "app/mainwin.h"
#include "app/startup.h"
#include "controls/qzkey.h"
#include "link/config.h"
#include "link/midisr.h"
#include "platform/menubar.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "ports/midiio.h"
#include "sim/simulatedunit.h"
#include "tests/app/unitconfig.h"
#include "tests/support/freshprogramstate.h"
#include "tests/support/scripteddesktop.h"

#include <QAction>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString pictureFile(const char* name)
{
    const QString dir = QStringLiteral(KORVA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}

// The application on the in-memory MIDI system, its two ports open on a
// simulated unit that answers what the program sends.
class MainWindowPictures : public ::testing::Test, protected FreshProgramState {
protected:
    MainWindowPictures()
    {
        unitOut = service.addSource(QStringLiteral("Korva Out"), QStringLiteral("Korva"));
        unitIn = service.addDestination(QStringLiteral("Korva In"), QStringLiteral("Korva"));
        giveUnitConfig(unit);
        app = korva::startup();
        desktop.emplace();
    }
    ~MainWindowPictures() override
    {
        delete midiio::ifExists();
        delete mainwin::ifExists();
        desktop.reset();
        app.reset();
    }

    // Hands what the program sent to the unit and the unit's answers back.
    void exchange()
    {
        const std::vector<ByteBuffer> sent = service.sentTo(unitIn);
        service.clearSent();
        for (const ByteBuffer& mb : sent)
            for (const SimulatedUnit::Message& reply : unit.feed(mb.bytes()))
                service.inject(unitOut, ByteBuffer(std::span<const std::uint8_t>(reply)));
    }

    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped{service};
    std::int32_t unitOut = 0;
    std::int32_t unitIn = 0;
    SimulatedUnit unit;
    std::unique_ptr<App> app;
    std::optional<ScriptedDesktop> desktop;
};

}  // namespace

TEST_F(MainWindowPictures, theNarrowViewAtStartAndTheAdvancedViewAfterAReadBack)
{
    mainwin& w = mainwin::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QImage narrow = w.grab().toImage();
    EXPECT_EQ(narrow.width(), 187);
    EXPECT_TRUE(narrow.save(pictureFile("mainwin_narrow.png")));

    midiio& ports = midiio::instance();
    QTest::mouseClick(ports.minopen, Qt::LeftButton);
    QTest::mouseClick(ports.moutopen, Qt::LeftButton);
    ASSERT_TRUE(ports.minopen->lit && ports.moutopen->lit);
    service.clearSent();
    platform::menuItem(w, QStringLiteral("ViewAdvanced"))->trigger();
    exchange();
    ASSERT_EQ(selectorItems(w), unitConfigItems());
    QTest::qWait(50);
    const QImage advanced = w.grab().toImage();
    EXPECT_EQ(advanced.width(), 538);
    EXPECT_TRUE(advanced.save(pictureFile("mainwin_advanced.png")));
}
