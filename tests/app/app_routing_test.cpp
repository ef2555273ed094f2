// The menus' routing: whichever of the program's windows is in front (or none),
// each item does what it says; File > Quit quits through the quit item's own
// action. The application's handlers and its close event.

#include "tests/app/app_fixture.h"

#include "controls/recpanel.h"
#include "platform/menuhandlers.h"

#include <QEvent>
#include <QFile>

#include <functional>
#include <vector>

using platform::MenuHandlers;

namespace {

// Compared as an ordered list, so both the order of the requests and the repeated codes count.
const QStringList kReadBack = {"sent 15", "sent 16", "sent 16", "sent 16", "sent 1C", "sent 1C", "sent 11"};

}  // namespace

// Turns a menu choice into a list of effects by recording the visible state before it and
// reporting only what differs afterwards.
class Routing : public AppTest {
protected:
    // What choosing the item did, in words.
    QStringList choose(const char* name, QObject* front)
    {
        const bool trackArmShown = trackarmf::instance().isVisible();
        const int width = main().width();
        const std::size_t dialogs = desktop.dialogs.size();
        const std::size_t quits = desktop.quits.size();
        const bool portsShown = ports().isVisible();

        MenuHandlers::choose(item(name), front);

        // Sent codes come first and the other effects follow in the fixed order below, which the
        // expected lists must keep: ViewAdvanced gives the read-back codes, then "main width 538".
        QStringList did = sentCodes();
        if (trackarmf::instance().isVisible() != trackArmShown)
            did << (trackArmShown ? "track arm hidden" : "track arm shown");
        if (main().width() != width)
            did << QStringLiteral("main width %1").arg(main().width());
        // Names the newest dialog only, even if the choice opened several.
        if (desktop.dialogs.size() != dialogs)
            did << "dialog " + desktop.dialogs.back().title;
        if (desktop.quits.size() != quits)
            did << "quit";
        if (ports().isVisible() != portsShown)
            did << (portsShown ? "ports hidden" : "ports shown");
        return did;
    }
};

// Runs the ten items against each of the five fronts, 50 cases in one fixture, so every case has
// to undo what the one before it left behind.
TEST_F(Routing, every_item_does_what_it_says_whichever_window_is_in_front)
{
    struct Case {
        const char* item;
        QStringList did;
    };
    const Case items[] = {
        {"FileQuit", {"quit"}},
        {"ViewMidiPorts", {"ports shown"}},
        {"ViewAdvanced", kReadBack + QStringList{"main width 538"}},
        {"ViewTrackArm", {"track arm shown"}},
        {"RefreshUPDConfig", kReadBack},
        {"RefreshRevision", {"sent 11"}},
        {"TestGPout", {"sent 0A"}},
        {"TestRQGPIO", {"sent 14"}},
        {"TestRqRevision", {"sent 11"}},
        {"HelpManuals", {"dialog Select a pdf file"}},
    };
    // Functions rather than pointers, so that a window is looked up when its case runs and not
    // while the table is built.
    const std::pair<const char*, std::function<QObject*()>> fronts[] = {
        {"main window", [] { return &main(); }},
        {"ports window", [] { return &ports(); }},
        {"keypad", [] { return &keybd::instance(); }},
        {"track-arm window", [] { return &trackarmf::instance(); }},
        {"none", [] { return nullptr; }},
    };
    for (const auto& [frontName, front] : fronts) {
        for (const Case& c : items) {
            SCOPED_TRACE(std::string(frontName) + " in front: " + c.item);
            // Each case starts from the same view: narrow main window, ports
            // window hidden, track-arm window hidden.
            if (main().width() > 187)
                main().vadvanced();
            ports().hide();
            trackarmf::instance().hide();
            // Called for its clearing: whatever the last case or this reset sent must not count as
            // an effect of the item.
            sentCodes();
            // front() is evaluated before choose() starts recording, so fetching the front window
            // is not itself reported as an effect.
            EXPECT_EQ(choose(c.item, front()), c.did);
        }
    }
}

TEST_F(Routing, the_application_declines_file_quit_so_the_quit_item_quits)
{
    // The handler returns false and records no quit, yet the routing test above sees one for the
    // same item: it comes from the item's own action.
    EXPECT_FALSE(app->_FileQuit_Action());
    EXPECT_TRUE(desktop.quits.empty());
    // A plain item that nobody takes does nothing.
    MenuHandlers::clearAppHandlers();
    MenuHandlers::choose(item("ViewTrackArm"), nullptr);
    EXPECT_FALSE(trackarmf::exists());
    EXPECT_TRUE(desktop.quits.empty());
}

// isVisible() is the window's real state and fvisible the program's own record of it; the item
// changes the first and must leave the second false.
TEST_F(Routing, view_midi_ports_shows_the_window_without_changing_its_visibility_record)
{
    ports().setvisible(false);
    MenuHandlers::choose(item("ViewMidiPorts"), &main());
    EXPECT_TRUE(ports().isVisible());
    EXPECT_FALSE(ports().fvisible);
}

TEST_F(Routing, track_arm_three_times_shows_hides_and_shows_the_same_window_as_it_was_left)
{
    MenuHandlers::choose(item("ViewTrackArm"), &main());
    trackarmf* window = &trackarmf::instance();
    ASSERT_TRUE(window->isVisible());
    // The lit key serves as a mark: a window that was rebuilt or reset between the choices would
    // come back with it dark.
    QTest::mouseClick(window->recpanel1->qzk[2], Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(window->recpanel1->qzk[2]->lit);

    // The window being hidden is also the one in front here, so the item has to work from there
    // too.
    MenuHandlers::choose(item("ViewTrackArm"), window);
    EXPECT_FALSE(window->isVisible());
    MenuHandlers::choose(item("ViewTrackArm"), &main());
    EXPECT_EQ(&trackarmf::instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->recpanel1->qzk[2]->lit);
}

namespace {

// Records the close events of the windows it watches, in order.
class CloseOrder : public QObject {
public:
    QStringList order;
    void watch(QWidget& w, const QString& name)
    {
        // The name travels with the widget as a property, so one filter can tell the windows
        // apart.
        w.setProperty("closeName", name);
        w.installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Close)
            order << o->property("closeName").toString();
        // False passes the event on, so the window still handles its own close; true would swallow
        // it.
        return false;
    }
};

}  // namespace

TEST_F(Routing, the_application_close_closes_the_ports_window_then_the_main_window_once_each)
{
    CloseOrder closes;
    closes.watch(ports(), "ports");
    closes.watch(main(), "main");
    app->Event_Close();
    EXPECT_EQ(closes.order, QStringList({"ports", "main"}));
    // The main window's close wrote the settings and asked to quit.
    EXPECT_TRUE(QFile::exists(folder.filePath("zovodod.ini")));
    // The whole list is compared: exactly one quit, with exit code 0.
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    // No event loop runs in the test, so the deferred deletions are delivered by hand before the
    // checks that both windows are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_EQ(mainwin::ifExists(), nullptr);
}

TEST_F(Routing, the_application_close_after_both_windows_closed_creates_no_window)
{
    ports().close();
    main().close();
    // Both windows must be really deleted first, otherwise Event_Close() would still find them and
    // the test would prove nothing about creating new ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(mainwin::ifExists(), nullptr);
    app->Event_Close();
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_EQ(mainwin::ifExists(), nullptr);
}

TEST_F(Routing, the_application_close_after_the_main_window_closed_itself_closes_nothing_again)
{
    CloseOrder closes;
    closes.watch(ports(), "ports");
    closes.watch(main(), "main");
    main().close();
    // The quit that the main window asked for runs the application's close
    // before the closed windows are gone.
    app->Event_Close();
    // Each name appears once although Event_Close() ran as well. The main window comes first
    // because it began the closing, the reverse of the order when the application does.
    EXPECT_EQ(closes.order, QStringList({"main", "ports"}));
}
