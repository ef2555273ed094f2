// Start-up in process: its steps come before the first window opens; the
// program then runs until File > Quit, whose close writes the settings; with
// no MIDI client the program says so and quits the same way.

#include "app/filetypes.h"
#include "app/korvamenu.h"
#include "app/mainwin.h"
#include "app/startup.h"
#include "link/config.h"
#include "link/midisr.h"
#include "platform/menubar.h"
#include "platform/menuhandlers.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "platform/qtdesktop.h"
#include "ports/midiio.h"
#include "tests/support/freshprogramstate.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using platform::MenuHandlers;

namespace {

// What start-up has done by the time the first window shows.
class FirstShow : public QObject {
public:
    FirstShow() { qApp->installEventFilter(this); }
    ~FirstShow() override { qApp->removeEventFilter(this); }
    QStringList seen;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && seen.isEmpty() && o->isWidgetType()
            && static_cast<QWidget*>(o)->isWindow()) {
            seen << (FileTypes::pText ? "file types" : "no file types");
            seen << (korvaMenu::ifExists() ? "menu bar" : "no menu bar");
            int handlers = 0;
            for (const char* name : {"ViewAdvanced", "ViewMidiPorts", "ViewTrackArm", "HelpManuals", "FileQuit",
                                     "RefreshRevision"})
                handlers += MenuHandlers::hasAppHandler(QString::fromLatin1(name));
            seen << QStringLiteral("%1 handlers").arg(handlers);
            seen << (dynamic_cast<platform::QtDesktop*>(&platform::desktop()) ? "qt desktop" : "no qt desktop");
        }
        return false;
    }
};

class Startup : public ::testing::Test, protected FreshProgramState {
protected:
    Startup()
    {
        FileTypes::pText.reset();
    }
    ~Startup() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete midiio::ifExists();
        delete mainwin::ifExists();
        app.reset();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // Runs the event loop until the program quits; gives up after a while so
    // that a lost quit fails the test instead of hanging it.
    static int runLoop()
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(10000);
        return QApplication::exec();
    }

    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped{service};
    std::unique_ptr<App> app;
};

}  // namespace

TEST_F(Startup, sets_up_the_application_before_the_first_window_and_runs_until_file_quit)
{
    FirstShow first;
    app = korva::startup();
    EXPECT_EQ(first.seen, QStringList({"file types", "menu bar", "6 handlers", "qt desktop"}));

    ASSERT_TRUE(FileTypes::pText);
    EXPECT_EQ(FileTypes::pText->name, "text");
    EXPECT_TRUE(FileTypes::pText->extensions.isEmpty());
    EXPECT_EQ(FileTypes::pText->macType, "TEXT");
    EXPECT_EQ(FileTypes::pText->macCreator, "R*ch");
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

    ASSERT_NE(mainwin::ifExists(), nullptr);
    EXPECT_TRUE(mainwin::ifExists()->isVisible());
    EXPECT_EQ(mainwin::ifExists()->windowTitle(), mainwin::kTitle);
    EXPECT_NE(platform::menuItem(*mainwin::ifExists(), "FileQuit"), nullptr);
    ASSERT_NE(midiio::ifExists(), nullptr);

    // Chosen before the loop runs, the quit waits for it.
    MenuHandlers::choose(*app->menuBar().item("FileQuit"), mainwin::ifExists());
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath("zovodod.ini")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_EQ(mainwin::ifExists(), nullptr);
}

TEST_F(Startup, without_a_midi_client_the_program_says_so_and_quits_through_the_normal_close)
{
    service.setFailure(midikit::MidiService::Call::clientInit, -50);
    // Answers every message box as the user would.
    QStringList messages;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&messages] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->accept();
        }
    });
    answer.start(5);

    app = korva::startup();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.front(), "Couldn't create a MIDI Client...");
    EXPECT_EQ(runLoop(), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath("zovodod.ini")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(midiio::ifExists(), nullptr);
    EXPECT_EQ(mainwin::ifExists(), nullptr);
}
