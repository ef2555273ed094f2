#pragma once

// The application in process: an in-memory MIDI system with one destination
// (opened, so requests are recorded as sent), a scripted desktop, a private
// application folder, the application object with its handlers and the main
// window opened as at start-up.

#include "app/app.h"
#include "app/korvamenu.h"
#include "app/mainwin.h"
#include "controls/keybd.h"
#include "controls/qzkey.h"
#include "controls/trackarmf.h"
#include "link/config.h"
#include "link/midisr.h"
#include "link/qzsr.h"
#include "platform/implicitinstance.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "ports/midiio.h"
#include "tests/support/freshprogramstate.h"
#include "tests/support/scripteddesktop.h"

#include <QAction>
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class AppTest : public ::testing::Test, protected FreshProgramState {
protected:
    AppTest()
    {
        unitIn = service.addDestination(QStringLiteral("Unit In"), QStringLiteral("Korva"));
        app = std::make_unique<App>();
        app->AddMenuHandlers();
        mainwin::instance();
        QTest::mouseClick(ports().moutopen, Qt::LeftButton, {}, QPoint(5, 5));
        service.clearSent();
    }
    ~AppTest() override
    {
        delete platform::ImplicitInstance<trackarmf>::ifExists();
        delete platform::ImplicitInstance<keybd>::ifExists();
        delete midiio::ifExists();
        delete mainwin::ifExists();
        app.reset();
    }

    static midiio& ports() { return midiio::instance(); }
    static mainwin& main() { return mainwin::instance(); }
    QAction& item(const char* name) const
    {
        QAction* a = app->menuBar().item(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return *a;
    }

    // The code byte of every message sent since the last call, as "sent 11".
    QStringList sentCodes()
    {
        QStringList out;
        for (const auto& s : service.sent())
            out << QString::fromStdString("sent " + qzsr::byte2hex(s.bytes.get(3)));
        service.clearSent();
        return out;
    }

    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped{service};
    ScriptedDesktop desktop;
    std::int32_t unitIn = 0;
    std::unique_ptr<App> app;
};
