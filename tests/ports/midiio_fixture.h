#pragma once

// Shared set-up of the MIDI ports window tests: an in-memory MIDI system, a
// scripted desktop, a private application folder, and recorders for what the
// window and the decoder tell the main window.

#include "controls/qzkey.h"
#include "link/config.h"
#include "link/mainview.h"
#include "link/midisr.h"
#include "link/qzsr.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "ports/midiio.h"
#include "ports/midistatus.h"
#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"
#include "tests/support/freshprogramstate.h"
#include "tests/support/scripteddesktop.h"

#include <QComboBox>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The main window as the decoder sees it, and nothing else (the ports window
// is the send entry and ports view under test).
class MainRecorder final : public MainView {
public:
    MainRecorder()
    {
        for (std::uint8_t block : {5, 6, 12})
            mirrors[block] = {};
        midisr::setMainView(this);
    }
    ~MainRecorder() override { midisr::setMainView(nullptr); }

    std::vector<std::string> calls;
    std::map<std::uint8_t, ConfigMirror> mirrors;

    void updpoz(const std::string& tc) override { calls.push_back("updpoz " + tc); }
    void setCorerev(const std::string& t) override { calls.push_back("corerev " + t); }
    void setMainrev(const std::string& t) override { calls.push_back("mainrev " + t); }
    void gpinDisplay(std::uint8_t bits) override { calls.push_back("gpin " + qzsr::byte2hex(bits)); }
    ConfigMirror& configMirror(std::uint8_t block) override { return mirrors[block]; }
    void updconf() override { calls.push_back("updconf"); }
    void descClear() override { calls.push_back("desc clear"); }
    void descAddRow(const std::string& t) override { calls.push_back("desc " + t); }
    void setDCount(const std::string& t) override { calls.push_back("dcount " + t); }
    void setKResetEnabled(bool e) override { calls.push_back(e ? "reset enabled" : "reset disabled"); }
};

// The main window's MIDI status: records what the ports window reports and
// can react the way the main window does.
class StatusRecorder final : public MidiStatus {
public:
    StatusRecorder() { MidiStatus::setTarget(this); }
    ~StatusRecorder() override { MidiStatus::setTarget(nullptr); }

    std::vector<std::string> calls;
    std::function<void(bool)> onMidiOk;

    void setmidiok(bool ok) override
    {
        calls.push_back(ok ? "midiok true" : "midiok false");
        if (onMidiOk)
            onMidiOk(ok);
    }
    void rqallconfig() override { calls.push_back("rqallconfig"); }
};

class PortsTest : public ::testing::Test, protected FreshProgramState {
protected:
    // inMemory false: the process's real MIDI system (the end-to-end test).
    explicit PortsTest(bool inMemory = true)
    {
        if (inMemory)
            scoped.emplace(service);
        midisr::init();
        midisr::update = false;
    }
    ~PortsTest() override
    {
        delete midiio::ifExists();
    }

    midiio& window() { return midiio::instance(); }

    static QStringList rows(const TrafficLogView* view)
    {
        QStringList out;
        const TrafficLog& log = view->logModel()->log();
        for (std::size_t i = 0; i < log.size(); ++i)
            out << log.rowText(i);
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    midikit::MemoryMidiService service;
    std::optional<midikit::ScopedMidiService> scoped;
    ScriptedDesktop desktop;
    MainRecorder main;
    StatusRecorder status;
};
