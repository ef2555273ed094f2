// The program under a real window manager: openbox on an X server of its own
// (Xvfb), the application on the X11 platform. What each window asks the
// window manager for, pictures of the windows as openbox frames them
// (written to KORVA_SCREENSHOT_DIR), and a close of the ports window that
// openbox itself delivers, over JACK against the simulated unit.

#include "tests/app/app_e2e_fixture.h"
#include "tests/app/app_fixture.h"

#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"
#include "tests/sim/messagehex.h"
#include "tests/support/x11properties.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QScreen>

#include <gmock/gmock.h>

#include <string>

namespace {

// Generous: only to stop a stalled run.
constexpr int kWindowManagerWaitMs = 30000;

// _MOTIF_WM_HINTS in words, "functions: ...; decorations: ...", each "any"
// when the hints leave it to the window manager.
std::string motifHints(const QWidget& w)
{
    const std::vector<std::uint32_t> hints = x11::property(w.winId(), "_MOTIF_WM_HINTS");
    if (hints.size() < 3)
        return "no Motif hints";
    static const QStringList kFunctions{"all", "resize", "move", "minimize", "maximize", "close"};
    static const QStringList kDecorations{"all", "border", "resize-handles", "title", "menu", "minimize", "maximize"};
    const auto words = [](const QString& what, bool given, std::uint32_t bits, const QStringList& names) {
        if (!given)
            return what + QStringLiteral(": any");
        QStringList out{what + QLatin1Char(':')};
        for (qsizetype i = 0; i < names.size(); ++i)
            if (bits & (1u << i))
                out << names[i];
        return out.join(QLatin1Char(' '));
    };
    return (words(QStringLiteral("functions"), hints[0] & 1u, hints[1], kFunctions) + QStringLiteral("; ")
            + words(QStringLiteral("decorations"), hints[0] & 2u, hints[2], kDecorations))
        .toStdString();
}

// Whether openbox manages the window: it gives every window it frames its extents.
bool managed(const QWidget& w) { return !x11::property(w.winId(), "_NET_FRAME_EXTENTS").empty(); }

// The window with openbox's frame around it, once openbox has drawn the frame
// (the title bar is no longer the screen's black), as name in the pictures.
void picture(const QWidget& w, const char* name)
{
    ASSERT_TRUE(waitUntil([&] { return managed(w); }, kWindowManagerWaitMs)) << name << " is not managed";
    const QRect frame = w.frameGeometry();
    QImage shot;
    const bool framed = waitUntil(
        [&] {
            shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            return !shot.isNull() && shot.pixel(shot.width() / 2, 2) != qRgb(0, 0, 0);
        },
        kWindowManagerWaitMs);
    EXPECT_TRUE(framed) << name << " has no frame";
    const QString dir = QStringLiteral(KORVA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/openbox-%1.png").arg(QLatin1String(name)))) << name;
}

QStringList allowedActions(const QWidget& w) { return x11::atomNames(w.winId(), "_NET_WM_ALLOWED_ACTIONS"); }

}  // namespace

using UnderOpenbox = AppTest;

TEST_F(UnderOpenbox, each_window_asks_the_window_manager_for_only_the_buttons_it_has)
{
    mainwin& w = main();
    midiio& p = ports();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));

    // The ports window: minimise only, and resizable.
    EXPECT_EQ(motifHints(p), "functions: resize move minimize; decorations: border resize-handles title menu minimize");
    picture(p, "ports");
    // The main window: a close box, neither resizable nor maximisable.
    EXPECT_EQ(motifHints(w), "functions: move close; decorations: border title menu");
    picture(w, "main");
    // openbox honours the fixed size, whatever it makes of the Motif hints.
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(allowedActions(w).contains(QLatin1String(action))) << action;

    // The keypad, shown modally by Locate: a title bar and nothing else.
    std::string keypadHints;
    QStringList keypadActions;
    QTimer::singleShot(0, &w, [&] {
        keybd& keypad = keybd::instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&keypad));
        picture(keypad, "keypad");
        keypadHints = motifHints(keypad);
        keypadActions = allowedActions(keypad);
        QTest::keyClick(keypad.poz, Qt::Key_Escape);
    });
    QTest::mouseClick(w.locatek, Qt::LeftButton);
    EXPECT_EQ(keypadHints, "functions: move; decorations: border title");
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(keypadActions.contains(QLatin1String(action))) << action;

    // The track-arm window keeps its close and minimise boxes; it is not resizable.
    item("ViewTrackArm").trigger();
    trackarmf& arm = trackarmf::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&arm));
    picture(arm, "trackarm");
    EXPECT_EQ(motifHints(arm), "functions: move minimize close; decorations: border title menu minimize");
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(allowedActions(arm).contains(QLatin1String(action))) << action;
}

TEST_F(ApplicationOverJack, a_close_of_the_ports_window_through_openbox_hides_it_and_stop_still_reaches_the_unit)
{
    mainwin& w = mainwin::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(openUnitPorts()) << "the ports window lists no unit ports";
    QPointer<midiio> p = &midiio::instance();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.data()));
    ASSERT_TRUE(waitUntil([&] { return managed(*p); }, kWindowManagerWaitMs));

    // openbox's own Close, as from its close button or Alt+F4: it sends the
    // window WM_DELETE_WINDOW.
    const QString id = QStringLiteral("0x") + QString::number(p->winId(), 16);
    ASSERT_EQ(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id}), 0)
        << "wmctrl is missing or failed; bash .ci/install-deps installs it";
    ASSERT_TRUE(waitUntil([&] { return p.isNull() || midiio::ifExists() != p || !p->isVisible(); },
                          kWindowManagerWaitMs))
        << "the close request never reached the ports window";
    ASSERT_FALSE(p.isNull()) << "the window manager's close closed the ports window";
    ASSERT_EQ(midiio::ifExists(), p.data()) << "the window manager's close closed the ports window";
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(p->minopen->lit);
    EXPECT_TRUE(p->moutopen->lit);
    EXPECT_EQ(w.showmidi->caption, "Show Midi I/O");

    click(w.kcmd[1]);
    ASSERT_TRUE(waitUntil([&] { return !unit.transport().empty(); }, kReplyWaitMs)) << "Stop went nowhere" << xruns();
    EXPECT_EQ(hex(unit.transport()), hex({{0xF0, 0x7F, 0x7F, 0x06, 0x01, 0xF7}}));

    // View > Midi Ports shows the same window again, which logs the next send.
    choose(w, "ViewMidiPorts");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.data()));
    EXPECT_EQ(midiio::ifExists(), p.data());
    click(w.kcmd[0]);
    ASSERT_TRUE(waitUntil([&] { return unit.transport().size() >= 2; }, kReplyWaitMs)) << xruns();
    EXPECT_EQ(hex({unit.transport()[1]}), hex({{0xF0, 0x7F, 0x7F, 0x06, 0x02, 0xF7}}));
    EXPECT_EQ(p->eListout->logModel()->log().rowText(0), "Output: Long Data F0 7F 7F 06 02 F7 ");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.join("; ").toStdString();
}
