// The CoreMIDI back end of the ports window on the in-memory MIDI system:
// port lists, lamp clicks, connections, sends and received packets.

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midiport.h"
#include "tests/ports/midiio_fixture.h"

#include <QPushButton>
#include <QTest>

using Call = midikit::MidiService::Call;
using SendKind = midikit::MidiService::SendKind;

namespace {

// A SysEx data byte holds seven bits, so the value is spread over two: 25 plus the top bit from 01
// (80) gives A5.
const ByteBuffer kGpioReply{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7};  // GPIO inputs A5
// The message that midisr::cmd7e(0x11) sends; the argument is its fourth byte.
const ByteBuffer kRevision{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

void click(qzkey* lamp) { QTest::mouseClick(lamp, Qt::LeftButton, {}, QPoint(5, 5)); }

}  // namespace

using CoreMidi = PortsTest;

// Rows read "model:name", with ":device" added when a connected ID is known. A missing model or
// name leaves its part empty but keeps the colon, as in ":Port 3" and "Korva:".
TEST_F(CoreMidi, each_port_row_is_model_name_and_the_first_connected_device_the_client_knows)
{
    const auto devA = service.addSource("Device A", "Maker");
    const auto devB = service.addSource("Device B", "Maker");
    const auto withDevice = service.addDestination("Port 1", "Korva");
    const auto plain = service.addDestination("Port 2", "Korva");
    const auto noModel = service.addDestination("Port 3", std::nullopt);
    const auto noName = service.addDestination(std::nullopt, "Korva");
    const auto shortTail = service.addDestination("Port 5", "Korva");
    // 0 and an unknown ID are skipped; of two known IDs only the first counts.
    service.setConnectionData(withDevice, midikit::MemoryMidiService::connectionIds({0, 0x7ABCDEF, devB, devA}));
    service.setConnectionData(noModel, midikit::MemoryMidiService::connectionIds({0x7ABCDEF}));
    // A trailing group of fewer than four bytes is not an ID.
    QByteArray tail = midikit::MemoryMidiService::connectionIds({0});
    // Seven bytes in all: one whole ID of 0, which is skipped, and three bytes of devA's ID. The
    // row therefore ends at "Korva:Port 5".
    tail.append(midikit::MemoryMidiService::connectionIds({devA}).left(3));
    service.setConnectionData(shortTail, tail);
    (void)plain;
    (void)noName;

    midiio& w = window();
    EXPECT_EQ(items(w.MidiOut),
              QStringList({"Korva:Port 1:Device B", "Korva:Port 2", ":Port 3", "Korva:", "Korva:Port 5"}));
    EXPECT_EQ(items(w.midiin), QStringList({"Maker:Device A", "Maker:Device B"}));
    EXPECT_EQ(w.MidiOut->currentIndex(), 0);
    EXPECT_EQ(w.midiin->currentIndex(), 0);
    // The destination objects run parallel to the rows, so row 0 must be withDevice; the size is
    // asserted first because indexing a shorter list would be undefined.
    ASSERT_EQ(w.macrealDestinations.size(), 5u);
    EXPECT_EQ(w.macrealDestinations[0]->uniqueId(), withDevice);
    EXPECT_EQ(w.macrealsources[1]->uniqueId(), devB);
    // The window's open makes the client and both ports, and reports nothing.
    EXPECT_EQ(service.sessions(), std::vector<QString>{"CoreMIDI"});
    ASSERT_EQ(service.ports().size(), 2u);
    EXPECT_EQ(service.ports()[0].second, "outport");
    EXPECT_EQ(service.ports()[1].second, "inport");
    EXPECT_TRUE(status.calls.empty());
}

// With no ports in the system both boxes are empty and their index is -1. Each of the two clicks
// still reports readiness, hence two entries of "midiok false".
TEST_F(CoreMidi, a_lamp_click_without_a_chosen_row_asks_for_a_device_and_stays_dark)
{
    midiio& w = window();
    EXPECT_EQ(w.midiin->count(), 0);
    EXPECT_EQ(w.midiin->currentIndex(), -1);
    click(w.minopen);
    click(w.moutopen);
    EXPECT_EQ(desktop.messages, QStringList({"Please select an input device.", "Please select an output device."}));
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_FALSE(w.moutopen->lit);
    EXPECT_TRUE(w.midiin->isEnabled());
    EXPECT_TRUE(w.MidiOut->isEnabled());
    EXPECT_EQ(status.calls, std::vector<std::string>({"midiok false", "midiok false"}));
}

// Walks one window through opening and closing both lamps; the later row and message counts build
// on the earlier steps, so the order matters.
TEST_F(CoreMidi, lamp_clicks_open_and_close_the_chosen_ports_and_report_readiness)
{
    const auto src = service.addSource("In", "Unit");
    service.addDestination("Out 1", "Unit");
    const auto dest2 = service.addDestination("Out 2", "Unit");
    midiio& w = window();

    // Choosing a row does nothing until a lamp is clicked.
    w.MidiOut->setCurrentIndex(1);
    EXPECT_EQ(service.connectionCount(src), 0);
    EXPECT_TRUE(rows(w.eListout).isEmpty());

    click(w.minopen);
    EXPECT_TRUE(w.minopen->lit);
    EXPECT_FALSE(w.midiin->isEnabled());
    EXPECT_EQ(rows(w.eListin), QStringList{"inport.connectSource 0"});
    EXPECT_EQ(service.connectionCount(src), 1);

    click(w.moutopen);
    EXPECT_TRUE(w.moutopen->lit);
    EXPECT_FALSE(w.MidiOut->isEnabled());
    // Opening the output connects nothing; it logs the output port's last error.
    EXPECT_EQ(rows(w.eListout), QStringList{"outport.connectSource 0"});
    EXPECT_EQ(w.maccurrentdest->uniqueId(), dest2);
    // Readiness needs both lamps: the input alone reports false, and the output click that
    // completes the pair reports true.
    EXPECT_EQ(status.calls, std::vector<std::string>({"midiok false", "midiok true"}));

    midisr::cmd7e(0x11);
    ASSERT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(service.sent()[0].destinationId, dest2);
    EXPECT_EQ(service.sent()[0].kind, SendKind::sysexRequest);
    EXPECT_EQ(service.sent()[0].bytes, kRevision);
    // Hidden: no row, yet the message still goes out.
    w.setvisible(false);
    midisr::cmd7e(0x11);
    EXPECT_EQ(service.sentTo(dest2).size(), 2u);
    // The row from opening the output and the one from the first message; the message sent while
    // hidden added none.
    EXPECT_EQ(rows(w.eListout).size(), 2);
    w.setvisible(true);

    click(w.moutopen);
    EXPECT_FALSE(w.moutopen->lit);
    EXPECT_EQ(w.maccurrentdest, nullptr);
    EXPECT_TRUE(w.MidiOut->isEnabled());
    // Unlit: the row is logged, nothing is sent and nothing is shown.
    midisr::cmd7e(0x11);
    EXPECT_EQ(service.sent().size(), 2u);
    // The unlit message adds the third row, while the count of sent messages stays at two.
    EXPECT_EQ(rows(w.eListout).size(), 3);
    EXPECT_TRUE(desktop.messages.isEmpty());

    // Closing the input disconnects nothing: its data is still decoded.
    click(w.minopen);
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_TRUE(w.midiin->isEnabled());
    service.inject(src, kGpioReply);
    EXPECT_EQ(main.calls, std::vector<std::string>{"gpin A5"});
    for (qzkey* lamp : {w.minopen, w.moutopen})
        EXPECT_EQ(lamp->caption, "open");
}

// Three clicks: the first opens A, the second closes it and the third opens B. Closing logs no
// row, so just the two connects are listed.
TEST_F(CoreMidi, connections_accumulate_over_input_opens)
{
    const auto a = service.addSource("A", "x");
    const auto b = service.addSource("B", "x");
    midiio& w = window();
    click(w.minopen);
    click(w.minopen);
    w.midiin->setCurrentIndex(1);
    click(w.minopen);
    EXPECT_EQ(rows(w.eListin), QStringList({"inport.connectSource 0", "inport.connectSource 0"}));
    EXPECT_EQ(w.maccurrentsource->uniqueId(), b);
    // The two sources send different values, 01 and 02, so the calls show which one was heard. A
    // still arrives although its lamp was closed and B is now the current source.
    service.inject(a, ByteBuffer{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x01, 0x00, 0xF7});
    service.inject(b, ByteBuffer{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x02, 0x00, 0xF7});
    EXPECT_EQ(main.calls, std::vector<std::string>({"gpin 01", "gpin 02"}));
}

// The failure is logged with its code, -6, and no message box appears. The lamp stays dark and the
// box enabled, so the user can choose again.
TEST_F(CoreMidi, a_source_that_cannot_be_connected_is_logged_and_leaves_the_lamp_dark)
{
    const auto src = service.addSource("In", "Unit");
    service.setFailure(Call::connectSource, midikit::err::serviceFailure);
    midiio& w = window();
    click(w.minopen);
    EXPECT_EQ(rows(w.eListin), QStringList{"inport.connectSource -6"});
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_TRUE(w.midiin->isEnabled());
    EXPECT_EQ(service.connectionCount(src), 0);
    EXPECT_TRUE(desktop.messages.isEmpty());
}

// A refresh opens a new client session with new ports. The output keeps working because the chosen
// destination is kept, but the connection belonged to the old input port and is not made again.
TEST_F(CoreMidi, refresh_keeps_lit_lamps_and_destination_but_the_new_input_port_hears_nothing)
{
    const auto src = service.addSource("In", "Unit");
    service.addDestination("Out 1", "Unit");
    const auto dest2 = service.addDestination("Out 2", "Unit");
    midiio& w = window();
    w.MidiOut->setCurrentIndex(1);
    click(w.minopen);
    click(w.moutopen);
    // Drops the reports from the two lamp clicks, so that the empty list below proves that the
    // refresh itself reports nothing.
    status.calls.clear();

    w.krefresk->click();
    EXPECT_TRUE(w.minopen->lit);
    EXPECT_TRUE(w.moutopen->lit);
    EXPECT_FALSE(w.midiin->isEnabled());
    EXPECT_FALSE(w.MidiOut->isEnabled());
    EXPECT_EQ(w.midiin->currentIndex(), 0);
    // The box falls back to row 0 while the lit output still sends to dest2, which was row 1:
    // after a refresh the row shown need not be the port in use.
    EXPECT_EQ(w.MidiOut->currentIndex(), 0);
    EXPECT_TRUE(status.calls.empty());
    EXPECT_EQ(service.sessions().size(), 2u);

    midisr::cmd7e(0x11);
    ASSERT_EQ(service.sentTo(dest2).size(), 1u);
    service.inject(src, kGpioReply);
    EXPECT_TRUE(main.calls.empty());

    // The lamp is still lit, so the first click closes it; only the second connects the new input
    // port to the source.
    click(w.minopen);
    click(w.minopen);
    service.inject(src, kGpioReply);
    EXPECT_EQ(main.calls, std::vector<std::string>{"gpin A5"});
}

// The log shows the newest row first, so its rows run opposite to the packets and the connect row
// comes last. The note off is logged but causes no call to the main window.
TEST_F(CoreMidi, a_packet_list_of_three_packets_is_decoded_packet_by_packet_in_order)
{
    const auto src = service.addSource("In", "Unit");
    midiio& w = window();
    click(w.minopen);
    service.inject(src, std::vector<ByteBuffer>{
                            kGpioReply,
                            ByteBuffer{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x02, 0x03, 0x04, 0xF7},
                            ByteBuffer{0x80, 0x40, 0x00},
                        });
    // In a MIDI time code full frame the hour is in the low five bits of its byte, and the frame
    // rate is above them: 61 gives hour 01, then 02, 03 and 04 follow unchanged.
    EXPECT_EQ(main.calls, std::vector<std::string>({"gpin A5", "updpoz 01:02:03:04"}));
    EXPECT_EQ(rows(w.eListin), QStringList({"note off: 80 40 00 ",
                                            "parsesysx: F0 7F 7F 01 01 61 02 03 04 F7 ",
                                            "parsesysx: F0 7E 7F 24 01 25 01 F7 ", "inport.connectSource 0"}));

    // A message split over two deliveries is decoded once, when F7 arrives.
    service.inject(src, ByteBuffer{0xF0, 0x7E, 0x7F});
    service.inject(src, ByteBuffer{0x24, 0x01, 0x25, 0x01, 0xF7});
    EXPECT_EQ(main.calls.back(), "gpin A5");
    // Two calls from the packet list and one from the split message; decoding the first half by
    // itself would have added a fourth.
    EXPECT_EQ(main.calls.size(), 3u);
}

// Error 1 has a text of its own, while -6 gets the "unknown" text; both start with the number. A
// failed send leaves the lamp lit, so sending can go on without opening the port again.
TEST_F(CoreMidi, a_failed_send_shows_its_own_error_and_the_next_message_goes_out)
{
    const auto dest = service.addDestination("Out", "Unit");
    midiio& w = window();
    click(w.moutopen);
    struct Case {
        int error;
        const char* message;
    };
    for (const Case c : {Case{1, "1: Output In Use"}, Case{midikit::err::serviceFailure, "-6: Output unknown"}}) {
        SCOPED_TRACE(c.message);
        // Emptied for each case, so the comparison sees only the message of the send that follows.
        desktop.messages.clear();
        service.setFailure(Call::sysexSend, c.error);
        midisr::cmd7e(0x11);
        EXPECT_EQ(desktop.messages, QStringList{c.message});
        EXPECT_TRUE(w.moutopen->lit);
    }
    service.clearFailures();
    midisr::cmd7e(0x11);
    // The list holds one message although three were sent: the two failed attempts are not
    // recorded as sent.
    EXPECT_EQ(service.sentTo(dest), std::vector<ByteBuffer>{kRevision});
}

// The same message appears twice because the output port and the input port are created separately
// and both fail. The source list is filled all the same.
TEST_F(CoreMidi, client_and_port_failures_are_shown_and_the_refresh_goes_on)
{
    service.addSource("In", "Unit");
    service.setFailure(Call::createPort, midikit::err::serviceFailure);
    midiio& w = window();
    EXPECT_EQ(desktop.messages,
              QStringList({"MidiClient MBS Init failed: -6", "MidiClient MBS Init failed: -6"}));
    EXPECT_EQ(items(w.midiin), QStringList{"Unit:In"});

    desktop.messages.clear();
    // Without the earlier port failure, the messages that follow can come only from the client
    // that could not be made.
    service.clearFailures();
    service.setAvailable(false);
    w.krefresk->click();
    ASSERT_FALSE(desktop.messages.isEmpty());
    EXPECT_EQ(desktop.messages[0], "Couldn't create a MIDI Client...");
    EXPECT_EQ(desktop.messages.size(), 3);  // and both ports fail on a client without a handle
    // The row from the first open is gone: a refresh without a client leaves the list empty
    // instead of showing old ports.
    EXPECT_EQ(w.midiin->count(), 0);
    EXPECT_EQ(w.midiin->currentIndex(), -1);
}

// Short messages go out as a packet, unlike the SysEx requests of midisr::cmd7e. While the lamp is
// dark the call does nothing, not even show a message.
TEST_F(CoreMidi, a_short_send_goes_out_as_one_packet_only_while_the_output_lamp_is_lit)
{
    const auto dest = service.addDestination("Out", "Unit");
    midiio& w = window();
    w.outshort(ByteBuffer{0x90, 0x40, 0x7F});
    EXPECT_TRUE(service.sent().empty());
    click(w.moutopen);
    w.outshort(ByteBuffer{0x90, 0x40, 0x7F});
    ASSERT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(service.sent()[0].kind, SendKind::packet);
    EXPECT_EQ(service.sentTo(dest), std::vector<ByteBuffer>{ByteBuffer({0x90, 0x40, 0x7F})});

    // When the packet list cannot be filled, the user is told and the message is dropped: the
    // count stays at the one sent before.
    service.setFailure(Call::fillList, 1);
    w.outshort(ByteBuffer{0x80, 0x40, 0x00});
    EXPECT_EQ(desktop.messages, QStringList{"packs bad"});
    EXPECT_EQ(service.sent().size(), 1u);
}
