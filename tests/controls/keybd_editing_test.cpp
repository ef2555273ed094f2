/*
 * Checks the keypad's editing rules as plain functions, with no window. Cells count the characters
 * of "00:00:00:00", so digits stand at 0, 1, 3, 4, 6, 7, 9 and 10. The tests cover the cursor
 * steps, then the overwriting of a cell, then the sorting of keys into actions.
 */
#include "controls/keypadediting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace ke = keypadediting;

TEST(KeypadCursor, theCursorStepsOverTheColonsAndStopsAtCellsZeroAndTen)
{
    struct Case { int from, right, left; };
    const Case cases[] = {
        {0, 1, 0}, {1, 3, 0}, {3, 4, 1}, {4, 6, 3}, {6, 7, 4},
        {7, 9, 6}, {9, 10, 7}, {10, 10, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ke::inckursor(c.from), c.right) << "right from " << c.from;
        EXPECT_EQ(ke::deckursor(c.from), c.left) << "left from " << c.from;
    }
}

TEST(KeypadCursor, walkingRightVisitsEveryDigitCellOnce)
{
    std::vector<int> cells{0};
    // Seven steps reach cell 10; the other two show that the cursor stays there.
    for (int i = 0; i < 9; ++i)
        cells.push_back(ke::inckursor(cells.back()));
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 3, 4, 6, 7, 9, 10, 10, 10}));
}

TEST(KeypadEditing, aTypedKeyOverwritesTheCellUnderTheCursorAndKeepsTheRest)
{
    // Where the text ends before the cursor, the key is appended without padding: "12" at cell 5
    // gives "123".
    struct Case { const char* text; int cursor; const char* key; const char* result; };
    const Case cases[] = {
        {"00:00:00:00", 0, "1", "10:00:00:00"},
        {"00:00:00:00", 3, "5", "00:50:00:00"},
        {"00:00:00:00", 10, "9", "00:00:00:09"},
        {"12:34:56:07", 4, "9", "12:39:56:07"},
        // Out-of-range fields are typed as they stand.
        {"00:00:00:00", 6, "9", "00:00:90:00"},
        // A caption shorter than the cursor is extended, never read past.
        {"12", 5, "3", "123"},
        {"", 0, "7", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ke::addkey(c.text, c.cursor, c.key), c.result) << c.text << " at " << c.cursor;
}

TEST(KeypadKeys, aKeyIsDispatchedOnTheCodeOfItsFirstByte)
{
    using A = ke::KeyAction;
    struct Case { std::string key; A action; };
    // "/" and ":" are the ASCII neighbours of "0" and "9" and pin both ends of the digit range.
    const Case cases[] = {
        {"\r", A::Ok}, {"\x1b", A::Abort}, {"\x1c", A::Left}, {"\x1d", A::Right},
        {"\x1e", A::Up}, {"\x1f", A::Down}, {"0", A::Digit}, {"9", A::Digit},
        {"/", A::None}, {":", A::None}, {"\b", A::None}, {"a", A::None},
        {"\x7f", A::None}, {"\xc3\xa9", A::None}, {"", A::None},
    };
    // The cast prints bytes above 0x7F as positive codes; -1 marks an empty key.
    for (const Case& c : cases)
        EXPECT_EQ(ke::keyaction(c.key), c.action) << "code " << (c.key.empty() ? -1 : int(static_cast<unsigned char>(c.key[0])));
}
