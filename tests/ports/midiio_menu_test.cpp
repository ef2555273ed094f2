// Menu commands by item name: the front window's handler first, else the
// application's, else the default window's; an item nobody takes gets its
// standard action.

#include "platform/menuhandlers.h"
#include "tests/support/scripteddesktop.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::MenuHandlers;

namespace {

// Registered handlers are reached through static calls and outlive a test body, while the lambdas
// below capture this fixture. Clearing them in the destructor keeps a later test from running a
// lambda whose fixture is gone.
struct MenuTest : ::testing::Test {
    ~MenuTest() override { MenuHandlers::clearAppHandlers(); }
    // Each handler appends its label before it returns its verdict, so this shows who was asked
    // and in which order, including those who declined.
    std::vector<std::string> ran;
};

}  // namespace

TEST_F(MenuTest, the_front_window_handles_its_items_and_the_application_the_rest)
{
    QWidget front;
    QWidget other;
    MenuHandlers::addAppHandler("HelpManuals", [this] { ran.push_back("app manuals"); return true; });
    // Returning false means the handler ran but left the item alone, so its label appears in ran
    // although dispatch reports the item as unhandled.
    MenuHandlers::addAppHandler("FileQuit", [this] { ran.push_back("app quit"); return false; });
    MenuHandlers::addWindowHandler(&front, "HelpManuals", [this] { ran.push_back("front manuals"); return true; });
    MenuHandlers::addWindowHandler(&front, "TestRqRevision", [this] { ran.push_back("front declines"); return false; });

    struct Case {
        const char* item;
        QWidget* window;
        bool handled;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {"HelpManuals", &front, true, {"front manuals"}},
        {"HelpManuals", &other, true, {"app manuals"}},
        {"HelpManuals", nullptr, true, {"app manuals"}},
        {"FileQuit", &front, false, {"app quit"}},                     // declined by the application
        {"TestRqRevision", &front, false, {"front declines"}},        // declined, nobody else has it
        {"ViewTrackArm", &front, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Labels pile up across dispatches, so without this each case would also see those of the
        // cases before it.
        ran.clear();
        EXPECT_EQ(MenuHandlers::dispatch(c.item, c.window), c.handled);
        EXPECT_EQ(ran, c.ran);
    }
}

TEST_F(MenuTest, a_declining_window_leaves_the_item_to_the_application)
{
    QWidget front;
    MenuHandlers::addWindowHandler(&front, "RefreshRevision", [this] { ran.push_back("window"); return false; });
    MenuHandlers::addAppHandler("RefreshRevision", [this] { ran.push_back("app"); return true; });
    EXPECT_TRUE(MenuHandlers::dispatch("RefreshRevision", &front));
    EXPECT_EQ(ran, std::vector<std::string>({"window", "app"}));
}

TEST_F(MenuTest, a_destroyed_window_is_forgotten_and_a_second_registration_replaces_the_first)
{
    auto window = std::make_unique<QWidget>();
    // The address is kept for the lookup after the window is destroyed. The test never
    // dereferences it then, it only serves as a key.
    QWidget* raw = window.get();
    MenuHandlers::addWindowHandler(raw, "HelpManuals", [this] { ran.push_back("first"); return true; });
    MenuHandlers::addWindowHandler(raw, "HelpManuals", [this] { ran.push_back("second"); return true; });
    EXPECT_TRUE(MenuHandlers::dispatch("HelpManuals", raw));
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    window.reset();
    EXPECT_FALSE(MenuHandlers::hasWindowHandler(raw, "HelpManuals"));
}

TEST_F(MenuTest, the_default_window_takes_what_the_front_window_and_the_application_leave)
{
    QWidget main;
    QWidget other;
    // The lambda refers to a local widget, so the default window has to be unset again before this
    // test ends. The fixture's destructor makes no such call itself.
    MenuHandlers::setDefaultWindow([&main]() -> QObject* { return &main; });
    MenuHandlers::addWindowHandler(&main, "TestGPout", [this] { ran.push_back("main gp out"); return true; });
    MenuHandlers::addWindowHandler(&main, "FileQuit", [this] { ran.push_back("main declines"); return false; });
    MenuHandlers::addAppHandler("FileQuit", [this] { ran.push_back("app declines"); return false; });

    EXPECT_TRUE(MenuHandlers::dispatch("TestGPout", &other));
    EXPECT_TRUE(MenuHandlers::dispatch("TestGPout", nullptr));
    EXPECT_EQ(ran, std::vector<std::string>({"main gp out", "main gp out"}));
    ran.clear();
    // In front, it is asked once.
    EXPECT_FALSE(MenuHandlers::dispatch("FileQuit", &main));
    // Here main is both the front and the default window. Asking it again in its second role would
    // add a third entry after the application's.
    EXPECT_EQ(ran, std::vector<std::string>({"main declines", "app declines"}));
    MenuHandlers::setDefaultWindow({});
}

TEST_F(MenuTest, an_item_nobody_handles_gets_its_standard_action)
{
    // It stands in for the desktop before any action is chosen, so a quit is recorded in quits.
    ScriptedDesktop desktop;
    QAction plain;
    plain.setObjectName("ViewTrackArm");
    QAction quit;
    // The object name is the item name: choosing this action runs the handler registered under
    // "FileQuit".
    quit.setObjectName("FileQuit");
    quit.setMenuRole(QAction::QuitRole);
    MenuHandlers::addAppHandler("FileQuit", [this] { ran.push_back("app declines"); return false; });

    MenuHandlers::choose(plain, nullptr);
    EXPECT_TRUE(desktop.quits.empty());
    MenuHandlers::choose(quit, nullptr);
    // The handler is still asked first, and the quit follows only because it declined. Had it
    // returned true, the item would count as taken.
    EXPECT_EQ(ran, std::vector<std::string>{"app declines"});
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
}
