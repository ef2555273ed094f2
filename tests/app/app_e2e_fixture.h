#pragma once

// The whole application over a real MIDI transport: a private JACK server
// with the dummy driver, the simulated unit on two ports of its own (as
// scripts/run offers it), and the program started as its main() starts it.
// Everything a user does goes through clicks, keys and menu items.

#include "jackrig.h"
#include "waituntil.h"

#include "app/app.h"
#include "app/mainwin.h"
#include "app/startup.h"
#include "controls/keybd.h"
#include "controls/qzkey.h"
#include "controls/trackarmf.h"
#include "platform/desktop.h"
#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "ports/midiio.h"
#include "sim/simulatedunit.h"
#include "sim/virtualunitports.h"
#include "tests/app/unitconfig.h"
#include "tests/support/freshprogramstate.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

// Generous: it only stops a stalled run, it times nothing.
inline constexpr int kReplyWaitMs = 30000;

// The Qt desktop, except that the file dialog and the message box are
// answered from the test: quitting goes on to the application's own.
class DialogsFromTest final : public platform::Desktop {
public:
    explicit DialogsFromTest(platform::Desktop& application) : application_(application)
    {
        platform::setDesktop(this);
    }
    ~DialogsFromTest() override { platform::setDesktop(&application_); }

    std::optional<QString> answer;
    QStringList messages;

    std::optional<QString> chooseFile(const QString&, const platform::FileType&, const QString&) override
    {
        return answer;
    }
    QString openWithViewer(const QString&) override { return QStringLiteral("no viewer in this test"); }
    void showMessage(const QString& text) override { messages << text; }
    void quit(int exitCode) override { application_.quit(exitCode); }

private:
    platform::Desktop& application_;
};

class ApplicationOverJack : public ::testing::Test, protected FreshProgramState {
protected:
    void SetUp() override
    {
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        // Synchronous: a download never sends a block again, so one ACK lost
        // in a cycle that a client missed would stall it.
        rig = std::make_unique<JackRig>("korva-app-e2e-" + std::to_string(::getpid()), 256,
                                        JackRig::Wiring::none, JackServer::Mode::synchronous);
        ASSERT_EQ(rig->problem(), "");

        giveUnitConfig(unit);
        unitPorts = std::make_unique<VirtualUnitPorts>(unit);
        ASSERT_TRUE(unitPorts->open()) << unitPorts->lastProblem().toStdString();

        app = korva::startup();
        dialogs = std::make_unique<DialogsFromTest>(platform::desktop());
    }

    // Runs after a failed test too, so that no server outlives it.
    void TearDown() override
    {
        dialogs.reset();
        delete platform::ImplicitInstance<trackarmf>::ifExists();
        if (keybd::exists())
            delete &keybd::instance();
        delete midiio::ifExists();
        delete mainwin::ifExists();
        app.reset();
        unitPorts.reset();
        rig.reset();
    }

    std::string xruns() const { return rig ? rig->xrunText() : std::string(); }

    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
    static void choose(mainwin& w, const char* item) { platform::menuItem(w, QString::fromLatin1(item))->trigger(); }

    // The ports window's rows for the unit's two ports, chosen and opened with the lamps.
    static bool openUnitPorts()
    {
        midiio& ports = midiio::instance();
        const int in = ports.midiin->findText(VirtualUnitPorts::outputName(), Qt::MatchExactly);
        const int out = ports.MidiOut->findText(VirtualUnitPorts::inputName(), Qt::MatchExactly);
        if (in < 0 || out < 0)
            return false;
        ports.midiin->setCurrentIndex(in);
        ports.MidiOut->setCurrentIndex(out);
        click(ports.minopen);
        click(ports.moutopen);
        return ports.minopen->lit && ports.moutopen->lit;
    }

    // Presses "Locate" and, once the keypad shows, moves it, types the keys and confirms.
    static void locate(mainwin& w, const QString& digits, QPoint keypadAt)
    {
        QTimer::singleShot(0, &w, [digits, keypadAt] {
            keybd& keypad = keybd::instance();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&keypad));
            keypad.move(keypadAt);
            for (QChar c : digits)
                QTest::keyClick(keypad.poz, static_cast<Qt::Key>(Qt::Key_0 + c.digitValue()));
            QTest::keyClick(keypad.poz, Qt::Key_Return);
        });
        click(w.locatek);
    }

    std::unique_ptr<JackRig> rig;
    SimulatedUnit unit;
    std::unique_ptr<VirtualUnitPorts> unitPorts;
    std::unique_ptr<App> app;
    std::unique_ptr<DialogsFromTest> dialogs;
};
