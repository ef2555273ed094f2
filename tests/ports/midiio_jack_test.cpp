// The MIDI ports window over a private JACK server that fails the way studios
// do: the server killed, killed and started again, a source that goes away
// and comes back, a message too large to send. The simulated unit runs in this
// process on its own client; two thru clients stand for the cable.

#include "jackmidithru.h"
#include "jackserver.h"
#include "waituntil.h"

#include "platform/midikit/midiservice.h"
#include "platform/midikit/rtmidiservice.h"
#include "sim/simulatedunit.h"
#include "sim/simulatedunitports.h"
#include "tests/ports/midiio_fixture.h"

#include <QPushButton>
#include <QTest>

#include <jack/jack.h>

#include <algorithm>

namespace {

// The JACK ports whose names start with the prefix, and whether a client of
// that name exists, as another client of the server sees them.
struct GraphView {
    GraphView()
    {
        jack_status_t status{};
        client = jack_client_open("korvaobserver", JackNoStartServer, &status);
    }
    ~GraphView()
    {
        if (client)
            jack_client_close(client);
    }
    // Blank-separated, in order.
    std::string ports(const char* prefix) const
    {
        QStringList out;
        if (const char** names = jack_get_ports(client, prefix, nullptr, 0)) {
            for (const char** n = names; *n; ++n)
                out << QString::fromUtf8(*n);
            jack_free(names);
        }
        out.sort();
        return out.join(' ').toStdString();
    }
    bool hasClient(const char* name) const
    {
        char* uuid = jack_get_uuid_for_client_name(client, name);
        jack_free(uuid);
        return uuid != nullptr;
    }
    jack_client_t* client = nullptr;
};

class PortsOverJack : public PortsTest {
protected:
    PortsOverJack() : PortsTest(false) {}

    void SetUp() override
    {
        if (const std::string why = JackServer::whyUnusable(); !why.empty())
            GTEST_SKIP() << why;
        server_ = std::make_unique<JackServer>("korva-ports-" + std::to_string(::getpid()));
        ASSERT_TRUE(server_->running()) << "jackd did not come up";
        ASSERT_EQ(startCable(), "");
    }

    // Runs after a failed test too; the server goes last.
    void TearDown() override
    {
        delete midiio::ifExists();
        unitPorts_.reset();
        stopCable();
        server_.reset();
    }

    // Empty once the thru clients and the unit's ports are up; else what is not.
    std::string startCable()
    {
        toUnit_ = std::make_unique<JackMidiThru>("korvatounit");
        fromUnit_ = std::make_unique<JackMidiThru>("korvafromunit");
        if (!toUnit_->active() || !fromUnit_->active())
            return "a thru client did not come up";
        unitPorts_ = std::make_unique<SimulatedUnitPorts>(unit_, midikit::MidiService::current());
        if (!unitPorts_->open(QString::fromStdString(toUnit_->outName()),
                              QString::fromStdString(fromUnit_->inName())))
            return "the unit's ports: " + unitPorts_->lastProblem().toStdString();
        return {};
    }
    void stopCable()
    {
        unitPorts_.reset();
        fromUnit_.reset();
        toUnit_.reset();
    }

    // Chooses the unit's ports and lights both lamps.
    void openLamps(midiio& w)
    {
        w.midiin->setCurrentIndex(w.midiin->findText(QString::fromStdString(fromUnit_->outName())));
        w.MidiOut->setCurrentIndex(w.MidiOut->findText(QString::fromStdString(toUnit_->inName())));
        ASSERT_GE(w.midiin->currentIndex(), 0) << items(w.midiin).join(", ").toStdString();
        ASSERT_GE(w.MidiOut->currentIndex(), 0) << items(w.MidiOut).join(", ").toStdString();
        QTest::mouseClick(w.minopen, Qt::LeftButton);
        QTest::mouseClick(w.moutopen, Qt::LeftButton);
        ASSERT_TRUE(w.minopen->lit && w.moutopen->lit);
    }
    static void closeLamps(midiio& w)
    {
        QTest::mouseClick(w.minopen, Qt::LeftButton);
        QTest::mouseClick(w.moutopen, Qt::LeftButton);
        ASSERT_FALSE(w.minopen->lit || w.moutopen->lit);
    }

    // A revision request and its answer, the decoder's rows included.
    bool revisionRoundTrip()
    {
        main.calls.clear();
        midisr::cmd7e(0x11);
        return waitUntil([&] {
            return std::any_of(main.calls.begin(), main.calls.end(),
                               [](const std::string& c) { return c.starts_with("corerev "); });
        });
    }

    std::unique_ptr<JackServer> server_;
    std::unique_ptr<JackMidiThru> toUnit_;
    std::unique_ptr<JackMidiThru> fromUnit_;
    SimulatedUnit unit_;
    std::unique_ptr<SimulatedUnitPorts> unitPorts_;
};

}  // namespace

TEST_F(PortsOverJack, the_window_holds_one_jack_client_that_gets_one_port_per_open_lamp)
{
    midiio& w = window();
    const GraphView graph;
    ASSERT_TRUE(graph.client);
    EXPECT_TRUE(graph.hasClient("CoreMIDI"));
    EXPECT_EQ(graph.ports("^CoreMIDI"), "");
    openLamps(w);
    EXPECT_EQ(graph.ports("^CoreMIDI"), "CoreMIDI:inport");  // the output is wired by its first send
    ASSERT_TRUE(revisionRoundTrip());
    EXPECT_EQ(graph.ports("^CoreMIDI"), "CoreMIDI:inport CoreMIDI:outport");
    EXPECT_FALSE(graph.hasClient("CoreMIDI-01"));
}

// Refresh makes a new client while the old one still holds its ports for the
// open lamps; no port of the program's clients, old or current, may be
// offered.
TEST_F(PortsOverJack, the_lists_never_offer_the_programs_own_ports_however_often_it_refreshes)
{
    midiio& w = window();
    const GraphView graph;
    ASSERT_TRUE(graph.client);
    const auto ownRows = [&] {
        QStringList own;
        for (const QComboBox* box : {w.midiin, w.MidiOut})
            for (const QString& row : items(box))
                if (row.startsWith("CoreMIDI"))
                    own << row;
        return own.join(", ").toStdString();
    };
    const QString unitSource = QString::fromStdString(fromUnit_->outName());
    const QString unitDestination = QString::fromStdString(toUnit_->inName());
    openLamps(w);
    ASSERT_TRUE(revisionRoundTrip());
    for (int refresh = 1; refresh <= 3; ++refresh) {
        SCOPED_TRACE("refresh " + std::to_string(refresh));
        w.krefresk->click();
        EXPECT_NE(graph.ports("^CoreMIDI"), "") << "no port of ours to leave out";
        EXPECT_EQ(ownRows(), "");
        EXPECT_GE(w.midiin->findText(unitSource), 0) << items(w.midiin).join(", ").toStdString();
        EXPECT_GE(w.MidiOut->findText(unitDestination), 0) << items(w.MidiOut).join(", ").toStdString();
        closeLamps(w);
        openLamps(w);
        ASSERT_TRUE(revisionRoundTrip());
    }
    EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join("; ").toStdString();
}

TEST_F(PortsOverJack, with_the_server_killed_a_send_fails_and_refresh_says_no_client_and_asks_to_quit)
{
    midiio& w = window();
    openLamps(w);
    ASSERT_TRUE(revisionRoundTrip());

    unitPorts_.reset();
    server_->kill();
    midisr::cmd7e(0x11);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].endsWith(": Output unknown")) << desktop.messages[0].toStdString();

    // Reopening the input finds nothing to connect: a log row, a dark lamp.
    QTest::mouseClick(w.minopen, Qt::LeftButton);
    QTest::mouseClick(w.minopen, Qt::LeftButton);
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_NE(rows(w.eListin).value(0), "inport.connectSource 0");
    EXPECT_TRUE(rows(w.eListin).value(0).startsWith("inport.connectSource "));

    desktop.messages.clear();
    w.krefresk->click();
    ASSERT_FALSE(desktop.messages.isEmpty());
    EXPECT_EQ(desktop.messages[0], "Couldn't create a MIDI Client...");
    EXPECT_EQ(desktop.quits, std::vector<int>{0});
    EXPECT_EQ(w.midiin->count(), 0);
}

TEST_F(PortsOverJack, with_the_server_started_again_refresh_and_the_lamps_bring_the_unit_back)
{
    midiio& w = window();
    openLamps(w);
    ASSERT_TRUE(revisionRoundTrip());

    stopCable();
    server_->kill();
    ASSERT_TRUE(server_->start());
    ASSERT_EQ(startCable(), "");

    w.krefresk->click();
    EXPECT_TRUE(desktop.messages.isEmpty()) << desktop.messages.join("; ").toStdString();
    closeLamps(w);
    openLamps(w);
    EXPECT_TRUE(revisionRoundTrip()) << "no answer after the server came back";
}

TEST_F(PortsOverJack, a_source_that_comes_back_under_its_name_delivers_again_once_its_lamp_is_reopened)
{
    midiio& w = window();
    openLamps(w);
    ASSERT_TRUE(revisionRoundTrip());

    fromUnit_.reset();
    fromUnit_ = std::make_unique<JackMidiThru>("korvafromunit");
    ASSERT_TRUE(fromUnit_->active());

    QTest::mouseClick(w.minopen, Qt::LeftButton);
    QTest::mouseClick(w.minopen, Qt::LeftButton);
    EXPECT_TRUE(w.minopen->lit);
    EXPECT_EQ(rows(w.eListin).value(0), "inport.connectSource 0");
    EXPECT_TRUE(revisionRoundTrip()) << "nothing arrives from the source that came back";
}

TEST_F(PortsOverJack, a_message_too_large_for_the_service_is_reported_as_a_failed_send)
{
    midiio& w = window();
    openLamps(w);
    ByteBuffer huge(64 * 1024);
    huge.set(0, 0xF0);
    huge.set(static_cast<std::ptrdiff_t>(huge.size() - 1), 0xF7);
    w.outlong(huge);
    ASSERT_EQ(desktop.messages.size(), 1);
    EXPECT_TRUE(desktop.messages[0].endsWith(": Output unknown")) << desktop.messages[0].toStdString();
    EXPECT_TRUE(w.moutopen->lit);
    desktop.messages.clear();
    EXPECT_TRUE(revisionRoundTrip()) << "the next message is not sent normally";
    EXPECT_TRUE(desktop.messages.isEmpty());
}
