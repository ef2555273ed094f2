// The Windows back end of the ports window, called directly on the in-memory
// MIDI system: device lists, opening by name, device events and sends.

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/windowsmidi.h"
#include "ports/mywindowsmidiinput.h"
#include "ports/mywindowsmidioutput.h"
#include "tests/ports/midiio_fixture.h"

using Call = midikit::MidiService::Call;
using SendKind = midikit::MidiService::SendKind;

namespace {

const ByteBuffer kGpioReply{0xF0, 0x7E, 0x7F, 0x24, 0x01, 0x25, 0x01, 0xF7};

}  // namespace

using WindowsMidi = PortsTest;

TEST_F(WindowsMidi, without_a_device_list_nothing_opens_and_the_open_restores_nothing)
{
    service.addSource("Unit In");
    service.addDestination("Unit Out");
    config::putconfig("midiin", "Unit In");
    config::putconfig("midiout", "Unit Out");
    midiio& w = window();
    EXPECT_EQ(w.zovodod, nullptr);
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_FALSE(w.moutopen->lit);
    EXPECT_FALSE(w.winopenmidiin("Unit In"));
    EXPECT_FALSE(w.winopenmidiout("Unit Out"));
    EXPECT_EQ(w.wininput, nullptr);
    EXPECT_EQ(config::getstring("midiin"), "Unit In");
    EXPECT_TRUE(desktop.messages.isEmpty());
    EXPECT_TRUE(rows(w.eListin).isEmpty());
}

TEST_F(WindowsMidi, the_device_lists_start_with_select_and_the_lamp_asks_on_that_row)
{
    service.addSource("A");
    service.addSource("B");
    service.addDestination("C");
    midiio& w = window();
    w.winRefreshmidi();
    EXPECT_EQ(items(w.midiin), QStringList({"Select", "A", "B"}));
    EXPECT_EQ(items(w.MidiOut), QStringList({"Select", "C"}));
    EXPECT_EQ(w.midiin->currentIndex(), 0);
    w.winminopen();
    w.winmoutopen();
    EXPECT_EQ(desktop.messages, QStringList({"Please select an input device.", "Please select an output device."}));
    EXPECT_FALSE(w.minopen->lit);
}

TEST_F(WindowsMidi, opening_by_name_takes_the_lowest_index_and_remembers_the_name)
{
    const auto first = service.addSource("A");
    const auto second = service.addSource("A");
    service.addDestination("Out");
    midiio& w = window();
    w.winRefreshmidi();
    config::putconfig("midiin", "old");

    EXPECT_FALSE(w.winopenmidiin("missing"));
    EXPECT_EQ(config::getstring("midiin"), "old");

    EXPECT_TRUE(w.winopenmidiin("A"));
    EXPECT_EQ(config::getstring("midiin"), "A");
    // The device's open event lights the lamp and logs at the bottom.
    EXPECT_TRUE(w.minopen->lit);
    EXPECT_EQ(rows(w.eListin), QStringList{"Input: Open"});
    service.inject(second, kGpioReply);
    EXPECT_TRUE(main.calls.empty());
    service.inject(first, kGpioReply);
    EXPECT_EQ(main.calls, std::vector<std::string>{"gpin A5"});

    EXPECT_TRUE(w.winopenmidiout("Out"));
    EXPECT_EQ(config::getstring("midiout"), "Out");
    EXPECT_EQ(rows(w.eListout), QStringList{"Output: Open"});
}

TEST_F(WindowsMidi, failed_opens_show_the_device_error_and_keep_the_settings)
{
    service.addSource("In");
    service.addDestination("Out");
    midiio& w = window();
    w.winRefreshmidi();
    struct Case {
        Call call;
        int error;
        bool input;
        const char* message;
    };
    const Case cases[] = {
        {Call::winInputOpen, midikit::err::winInputInUse, true, "4: Input In Use"},
        {Call::winInputStart, midikit::err::winBadDeviceId, true, "2: Input unknown"},
        {Call::winOutputOpen, midikit::err::winOutputInUse, false, "1: Output In Use"},
        {Call::winOutputOpen, midikit::err::winNoDriver, false, "6: Output unknown"},
    };
    config::putconfig("midiin", "old in");
    config::putconfig("midiout", "old out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        service.clearFailures();
        service.setFailure(c.call, c.error);
        desktop.messages.clear();
        EXPECT_FALSE(c.input ? w.winopenmidiin("In") : w.winopenmidiout("Out"));
        EXPECT_EQ(desktop.messages, QStringList{c.message});
        EXPECT_EQ(config::getstring(c.input ? "midiin" : "midiout"), c.input ? "old in" : "old out");
    }
}

TEST_F(WindowsMidi, device_events_add_rows_at_the_bottom_and_feed_the_decoder)
{
    service.addSource("In");
    service.addDestination("Out");
    midiio& w = window();
    w.winRefreshmidi();
    ASSERT_TRUE(w.winopenmidiin("In"));
    ASSERT_TRUE(w.winopenmidiout("Out"));
    MyWindowsMidiInput& in = *w.wininput;
    MyWindowsMidiOutput& out = *w.winOutput;

    in.Event_DeviceError(1, 2, 3, 255);
    in.Event_DeviceLongError(0x1F, QByteArray("\xF0\x7E", 2));
    out.Event_DevicePositionCallback();
    out.Event_DeviceDataSent();
    // Only the low 8 bits of each integer make a byte; the time stamp is not one.
    in.Event_DeviceData(7, 0x180, 0x140, 0x100);
    in.Event_DeviceLongData(0, QByteArray(reinterpret_cast<const char*>(kGpioReply.data()),
                                          static_cast<qsizetype>(kGpioReply.size())));
    EXPECT_EQ(rows(w.eListin), QStringList({"parsesysx: F0 7E 7F 24 01 25 01 F7 ", "note off: 80 40 00 ",
                                            "Input: Open", "Input: Error 2 3 FF 1",
                                            "Input: Long Error 1F F07E"}));
    EXPECT_EQ(rows(w.eListout), QStringList({"Output: Open", "Output: Position Callback"}));
    EXPECT_EQ(main.calls, std::vector<std::string>{"gpin A5"});

    w.winminopen();
    w.winmoutopen();
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_FALSE(w.moutopen->lit);
    EXPECT_EQ(rows(w.eListin).last(), "Input: Closed");
    EXPECT_EQ(rows(w.eListout).last(), "Output: Close");
}

TEST_F(WindowsMidi, the_second_device_to_open_requests_the_configuration_once)
{
    service.addSource("In");
    service.addDestination("Out");
    midiio& w = window();
    w.winRefreshmidi();
    struct Case {
        const char* order;
        bool inputFirst;
    };
    for (const Case c : {Case{"input first", true}, Case{"output first", false}}) {
        SCOPED_TRACE(c.order);
        status.calls.clear();
        c.inputFirst ? w.winopenmidiin("In") : w.winopenmidiout("Out");
        EXPECT_TRUE(status.calls.empty());
        c.inputFirst ? w.winopenmidiout("Out") : w.winopenmidiin("In");
        EXPECT_EQ(status.calls, std::vector<std::string>{"rqallconfig"});
        w.wininput->close();
        w.winOutput->close();
    }
}

TEST_F(WindowsMidi, sends_leave_only_while_the_output_lamp_is_lit_and_a_failure_closes_both_devices)
{
    service.addSource("In");
    const auto dest = service.addDestination("Out");
    midiio& w = window();
    w.winRefreshmidi();
    const ByteBuffer revision{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};
    w.winoutlong(revision);
    EXPECT_TRUE(service.sent().empty());

    ASSERT_TRUE(w.winopenmidiin("In"));
    ASSERT_TRUE(w.winopenmidiout("Out"));
    w.winoutlong(revision);
    w.winoutshort(ByteBuffer{0x90, 0x40, 0x7F});
    ASSERT_EQ(service.sent().size(), 2u);
    EXPECT_EQ(service.sent()[0].kind, SendKind::winLong);
    EXPECT_EQ(service.sent()[1].kind, SendKind::winShort);
    EXPECT_EQ(service.sentTo(dest), std::vector<ByteBuffer>({revision, ByteBuffer{0x90, 0x40, 0x7F}}));

    service.setFailure(Call::winSendData, midikit::err::winOutputInUse);
    w.winoutlong(revision);
    EXPECT_EQ(desktop.messages, QStringList{"1: Output In Use"});
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_FALSE(w.moutopen->lit);
    EXPECT_FALSE(w.wininput->isOpen());
    EXPECT_FALSE(w.winOutput->isOpen());
    EXPECT_EQ(config::getstring("midiout"), "Out");

    // A failed short send shows the number alone; the lamps follow the close events.
    service.clearFailures();
    ASSERT_TRUE(w.winopenmidiin("In"));
    ASSERT_TRUE(w.winopenmidiout("Out"));
    service.setFailure(Call::winSendMessage, midikit::err::winInvalidParameter);
    desktop.messages.clear();
    w.winoutshort(ByteBuffer{0x90, 0x40, 0x7F});
    EXPECT_EQ(desktop.messages, QStringList{"11"});
    EXPECT_FALSE(w.minopen->lit);
    EXPECT_FALSE(w.moutopen->lit);
}
