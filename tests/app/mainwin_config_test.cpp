// The configuration panel: choices written to the unit, the mode presets,
// the read-back passes and the description.

#include "tests/app/mainwin_fixture.h"

#include <QGroupBox>
#include <QRadioButton>

#include <random>

namespace {

class MainConfig : public MainWindowTest {
protected:
    // The ports are opened here because the tests check what reaches the unit.
    MainConfig() : w(&window()) { openPorts(); }

    // A pointer and not a reference, since the preset test deletes the window and makes a new one
    // for each case.
    mainwin* w;
};

}  // namespace

TEST_F(MainConfig, a_choice_in_a_selector_writes_its_byte_and_the_item_already_shown_writes_nothing)
{
    struct Case {
        mselect* mainwin::* selector;
        int row;
        std::vector<std::string> writes;
    };
    // The arguments of written are block, offset and value. A row number is the byte written: row
    // 8 of mlatency goes to block 12, offset 8 as the value 8.
    const Case cases[] = {
        {&mainwin::mlatency, 8, written(12, 8, 8)},   // "0.00"
        {&mainwin::midiid, 17, written(12, 6, 17)},   // "7F-All"
        {&mainwin::tcgstd, 3, written(5, 2, 3)},
        {&mainwin::vidrate1, 4, written(5, 7, 4)},
        {&mainwin::ireclen, 7, written(6, 5, 7)},
        {&mainwin::reference, 0, {}},  // shown already
    };
    for (const Case& c : cases) {
        mselect* s = w->*c.selector;
        SCOPED_TRACE(s->objectName().toStdString());
        choose(s, c.row);
        EXPECT_EQ(s->Cb1->currentIndex(), c.row);
        EXPECT_EQ(sent(), c.writes);
    }
    EXPECT_EQ(w->Desc->count(), 0);  // no selector but rs422dir rebuilds the description
}

TEST_F(MainConfig, each_mode_preset_writes_its_selectors_in_order_then_rebuilds_the_description)
{
    struct Case {
        const char* rule;
        int direction;  // rs422dir chosen first, -1: none
        int source;     // tcsource chosen first
        int mode;
        std::vector<std::string> writes;
        int umode;
    };
    const Case cases[] = {
        {"Virtual Machine selects Virtual Mcn", -1, 2, 0, written(5, 1, 0), 0},
        {"Virtual Machine with Virtual Mcn shown writes nothing", -1, 0, 0, {}, 0},
        {"mode 1 with no direction drives RS-422 and RS422 records", -1, 0, 1,
         joined({written(5, 1, 1), written(12, 5, 1)}), 1},
        {"mode 1 towards a controller does the same", 0, 0, 1, joined({written(5, 1, 1), written(12, 5, 1)}), 1},
        {"mode 1 from a device takes USB Midi for source and records", 1, 0, 1,
         joined({written(5, 1, 2), written(6, 20, 2)}), 1},
        {"LTC->MTC selects the LTC reader", -1, 0, 2, written(5, 1, 3), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // Each case needs a window that has seen no choices: a selector left on an item by the
        // case before would suppress a write that this case expects.
        delete w;
        delete midiio::ifExists();
        w = &window();
        openPorts();
        // The direction goes before the source because a new direction reapplies the current
        // preset, which would replace the source just chosen.
        if (c.direction >= 0)
            choose(w->rs422dir, c.direction);
        choose(w->tcsource, c.source);
        // Drops the writes of the setup choices, so that only those of the mode button are
        // compared.
        sent();
        click(w->Mode[c.mode]);
        // In the first case the source goes from item 2 to 0 and is written as 0. In the second it
        // is at 0 already, so the same preset writes nothing.
        EXPECT_EQ(sent(), c.writes);
        EXPECT_EQ(w->umode, c.umode);
        // Holds for the cases without writes too: the description is rebuilt by the press, not by
        // a changed selector.
        EXPECT_FALSE(w->Desc->count() == 0);
        EXPECT_NE(w->Mode[1]->text(), "Untitled");
    }
}

TEST_F(MainConfig, a_new_rs422_direction_writes_itself_then_reapplies_the_current_preset)
{
    choose(w->tcsource, 2);
    sent();
    // No mode clicked: the preset is mode 0.
    choose(w->rs422dir, 1);
    // The direction's own byte comes first. The preset then moves the source from 2 back to 0,
    // which is the second write.
    EXPECT_EQ(sent(), joined({written(6, 10, 1), written(5, 1, 0)}));
    EXPECT_EQ(w->rs422box->title(), "RS-422 Input");
    EXPECT_EQ(w->Desc->item(0)->text(), "RS422 Input");

    click(w->Mode[2]);
    EXPECT_EQ(sent(), written(5, 1, 3));
    choose(w->rs422dir, 0);
    EXPECT_EQ(sent(), written(6, 10, 0));  // the LTC reader is shown already
    EXPECT_EQ(w->rs422box->title(), "RS-422 Output");
}

TEST_F(MainConfig, the_description_follows_the_direction_the_record_commands_and_the_source)
{
    struct Case {
        const char* rule;
        // The bytes as the unit would report them, at block 6 offset 10, block 6 offset 20, block
        // 12 offset 5 and block 5 offset 1.
        std::uint8_t direction, devicerecords, dawrecords, source;
        QStringList rows;
    };
    const Case cases[] = {
        {"all zeros", 0, 0, 0, 0,
         {"RS422 Output", "VM Track Arming from DAW", "VM Controlled by DAW", "DAW follows VM",
          "LTC O/P follows VM", "RS422 Position from VM"}},
        {"input, virtual machine", 1, 0, 0, 0,
         {"RS422 Input", "VM Track Arming from RS422", "VM Track Arming from DAW", "VM Controlled by DAW",
          "DAW follows VM", "VM Controlled by RS422", "LTC O/P follows VM"}},
        {"output, RS422 records, source from the DAW", 0, 0, 1, 2,
         {"RS422 Output", "RS422 Track Arming from DAW", "DAW controlled by RS422", "LTC O/P follows DAW",
          "RS422 Position from DAW"}},
        {"input, RS-422 throughout", 1, 1, 1, 1, {"RS422 Input", "DAW follows RS422", "LTC O/P follows RS422"}},
        {"output, DAW records, LTC", 0, 0, 2, 3,
         {"RS422 Output", "DAW Track arming from DAW", "DAW follows LTC I/P", "LTC O/P follows LTC I/P",
          "RS422 Position from LTC"}},
        {"input, DAW everywhere", 1, 2, 2, 2,
         {"RS422 Input", "DAW Track Arming from RS422", "DAW Track arming from DAW", "DAW controlled by RS422",
          "LTC O/P follows DAW"}},
        {"bytes with no item count as unlisted", 5, 9, 200, 77, {"RS422 Output"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // The direction first: the pass that changes it reapplies the preset,
        // the passes after it show the mirrors as they are.
        replyConfig(6, 10, {c.direction});
        replyConfig(6, 20, {c.devicerecords});
        replyConfig(5, 1, {c.source});
        replyConfig(12, 5, {c.dawrecords});
        EXPECT_EQ(rows(w->Desc), c.rows);
        // Only byte 1 means input. The last case's 5 therefore gets the output title, output
        // button text and output selectors, although its combo box shows no item.
        const bool input = c.direction == 1;
        EXPECT_EQ(w->rs422box->title(), input ? "RS-422 Input" : "RS-422 Output");
        EXPECT_EQ(w->Mode[1]->text(), input ? "RS422->Midi(USB)" : "Midi(USB) -> RS422");
        // isVisibleTo asks whether the selector would show if the window did, so the window's own
        // visibility plays no part. Two selectors belong to input and two to output, and each
        // change of direction swaps the pairs.
        EXPECT_EQ(w->devid->isVisibleTo(w), input);
        EXPECT_EQ(w->ireccmd->isVisibleTo(w), input);
        EXPECT_EQ(w->ireclen->isVisibleTo(w), !input);
        EXPECT_EQ(w->stopcmd->isVisibleTo(w), !input);
        EXPECT_TRUE(sent().empty());
        // The flag must be down after a pass; the tests pair it with silence, since selectors set
        // by a pass must not write back to the unit.
        EXPECT_FALSE(midisr::update);
    }
    // Unlisted bytes show no item.
    EXPECT_EQ(w->rs422dir->Cb1->currentIndex(), -1);
    EXPECT_EQ(w->tcsource->Cb1->currentIndex(), -1);
    EXPECT_EQ(w->mreccmd->Cb1->currentIndex(), -1);
    // The mirror keeps the byte as received even where the selector can't show it.
    EXPECT_EQ(w->mconfig[5], 200);
}

TEST_F(MainConfig, a_pass_shows_every_mirror_and_writes_nothing)
{
    // The values fill consecutive offsets from the one given. In block 5, starting at 0, the
    // source at offset 1 gets 3 and the video rate at offset 7 gets 5.
    replyConfig(5, 0, {2, 3, 1, 9, 2, 0, 1, 5});
    // Starts at offset 1, so the record commands at offset 5 get 2, the id at offset 6 gets 17 and
    // the latency at offset 8 gets 24.
    replyConfig(12, 1, {1, 3, 2, 1, 2, 17, 1, 24});
    // The later passes matter for the source as well: the first one takes the direction from no
    // item to item 0 and so applies the preset, and a pass that leaves the direction alone then
    // shows the mirror's 3.
    replyConfig(6, 3, {1});
    replyConfig(6, 5, {6});
    replyConfig(6, 20, {1});
    EXPECT_TRUE(sent().empty());
    const std::pair<mselect* mainwin::*, int> shown[] = {
        {&mainwin::reference, 2}, {&mainwin::tcsource, 3}, {&mainwin::tcgstd, 1}, {&mainwin::devid, 9},
        {&mainwin::connector, 2}, {&mainwin::mmididrv, 1}, {&mainwin::vidrate1, 5}, {&mainwin::ireclen, 6},
        {&mainwin::ireccmd, 1}, {&mainwin::stopcmd, 1}, {&mainwin::rs422dir, 0}, {&mainwin::miditc, 1},
        {&mainwin::onpoz, 3}, {&mainwin::tallyrq, 2}, {&mainwin::rxlocate, 1}, {&mainwin::mreccmd, 2},
        {&mainwin::midiid, 17}, {&mainwin::mprotocol, 1}, {&mainwin::mlatency, 24},
    };
    for (const auto& [selector, item] : shown)
        EXPECT_EQ((w->*selector)->Cb1->currentIndex(), item) << (w->*selector)->objectName().toStdString();

    // A choice is written, and the next pass shows the mirror again.
    choose(w->miditc, 0);
    EXPECT_EQ(sent(), written(12, 1, 0));
    replyConfig(5, 7, {5});
    // The choice wrote 0 to the unit but left the mirror at 1. A reply for block 5 is enough to
    // bring it back, as a pass refreshes the selectors of the other blocks too.
    EXPECT_EQ(w->miditc->Cb1->currentIndex(), 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(MainConfig, a_pass_that_changes_the_direction_applies_the_preset_without_writing)
{
    click(w->Mode[2]);
    sent();
    // The first pass takes rs422dir from no item to item 0: the LTC preset
    // wins over the mirror's source, silently.
    replyConfig(5, 1, {1});
    // Mode 2 asks for item 3 while the mirror holds 1, which shows that the preset ran after or
    // over the mirror's value.
    EXPECT_EQ(w->tcsource->Cb1->currentIndex(), 3);
    EXPECT_TRUE(sent().empty());
    // The next pass leaves the direction alone and shows the mirror.
    replyConfig(12, 0, {0});
    EXPECT_EQ(w->tcsource->Cb1->currentIndex(), 1);
    EXPECT_TRUE(sent().empty());

    // In mode 1 a device direction takes USB Midi for the device's records
    // inside the pass; the DAW's records, set later in it, show their byte.
    click(w->Mode[1]);
    sent();
    replyConfig(6, 10, {1});
    EXPECT_EQ(w->tcsource->Cb1->currentIndex(), 2);
    EXPECT_EQ(w->ireccmd->Cb1->currentIndex(), 2);
    // The click in mode 1, made with the direction at output, had put this selector on item 1; the
    // pass returns it to the mirror's 0.
    EXPECT_EQ(w->mreccmd->Cb1->currentIndex(), 0);
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(midisr::update);
}

TEST_F(MainConfig, no_configuration_reply_can_make_the_panel_fail)
{
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        const std::uint8_t blocks[] = {5, 6, 12};
        // Up to 39 values at a random offset of 0 to 255, so many replies run past the end of the
        // offset range. The values use all eight bits and often name no item.
        std::vector<std::uint8_t> values(random() % 40);
        for (auto& v : values)
            v = static_cast<std::uint8_t>(random());
        replyConfig(blocks[random() % 3], static_cast<std::uint8_t>(random()), values);
    }
    for (const mainwin::SelectorDesign& d : mainwin::selectorDesigns()) {
        const QComboBox* box = (w->*d.selector)->Cb1;
        // -1 is the legal state for a byte without an item; anything else must be an existing row.
        EXPECT_GE(box->currentIndex(), -1);
        EXPECT_LT(box->currentIndex(), box->count());
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(midisr::update);
}
