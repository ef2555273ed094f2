/*
 * Drives both ends of a configuration exchange from one table. giveUnitConfig sorts the rows into
 * blocks and loads them into the simulated unit, selectorItems reads what the window shows, and
 * unitConfigItems lists what it should show. Both lists follow the order of the table, so a test
 * can compare them whole.
 */
#pragma once

// A configuration for the simulated unit with a non-zero item in every one of
// the main window's nineteen selectors, and the item each then shows.

#include "app/mainwin.h"
#include "controls/mselect.h"
#include "sim/simulatedunit.h"

#include <QComboBox>
#include <QStringList>

#include <cstdint>

// value is the index of item in the selector's list: 17 in midiid is "7F-All", its eighteenth row.
struct UnitSetting {
    mselect* mainwin::* selector;
    std::uint8_t block;
    std::uint8_t offset;
    std::uint8_t value;
    const char* item;
};

// No value is zero, so a selector still on its start item can't pass for one that was set.
inline constexpr UnitSetting kUnitConfig[] = {
    {&mainwin::reference, 5, 0, 2, "USB Midi"},    {&mainwin::tcsource, 5, 1, 3, "LTC Reader"},
    {&mainwin::tcgstd, 5, 2, 1, "SMPTE"},          {&mainwin::devid, 5, 3, 7, "Bonsaidrive"},
    {&mainwin::connector, 5, 4, 2, "Device I/P"},  {&mainwin::mmididrv, 5, 6, 1, "Nuendo"},
    {&mainwin::vidrate1, 5, 7, 4, "29.97 fps"},    {&mainwin::stopcmd, 6, 3, 1, "Jog @ Zero"},
    {&mainwin::ireclen, 6, 5, 5, "48 Track"},      {&mainwin::rs422dir, 6, 10, 1, "Input-Device"},
    {&mainwin::ireccmd, 6, 20, 2, "USB Midi"},     {&mainwin::miditc, 12, 1, 1, "Off"},
    {&mainwin::onpoz, 12, 2, 3, "MMC Locate"},     {&mainwin::tallyrq, 12, 3, 2, "Input & Mute"},
    {&mainwin::rxlocate, 12, 4, 1, "Position"},    {&mainwin::mreccmd, 12, 5, 2, "USB Midi"},
    {&mainwin::midiid, 12, 6, 17, "7F-All"},       {&mainwin::mprotocol, 12, 7, 1, "Hui"},
    {&mainwin::mlatency, 12, 8, 13, "1,25"},
};

inline void giveUnitConfig(SimulatedUnit& unit)
{
    // Each block starts zeroed and is loaded once, so offsets without a row are zero.
    for (std::uint8_t block : {5, 6, 12}) {
        SimulatedUnit::Block values{};
        for (const UnitSetting& s : kUnitConfig)
            if (s.block == block)
                values[s.offset] = s.value;
        unit.setBlock(block, values);
    }
}

// What the selectors show, and what they show with the unit's configuration.
inline QStringList selectorItems(const mainwin& w)
{
    QStringList out;
    for (const UnitSetting& s : kUnitConfig)
        out << (w.*s.selector)->Cb1->currentText();
    return out;
}
inline QStringList unitConfigItems()
{
    QStringList out;
    for (const UnitSetting& s : kUnitConfig)
        out << QString::fromLatin1(s.item);
    return out;
}
