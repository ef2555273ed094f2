#pragma once

#include <string>
#include <string_view>

// Editing rules of the timecode keypad: the cursor walks the eight digit cells
// of an hh:mm:ss:ff text and a typed key overwrites the cell under it.
namespace keypadediting {

constexpr int kLastCell = 10;
constexpr int kActivationCell = 3;  // first minutes digit
constexpr std::string_view kResetText = "00:00:00:00";

// The cursor cell one step right or left, skipping the colons at 2, 5 and 8
// and stopping at cells 10 and 0.
int inckursor(int cursor);
int deckursor(int cursor);

// text with the cell under cursor replaced by key (the rest of the text after
// that cell is kept, up to 11 characters). Nothing is validated.
std::string addkey(std::string_view text, int cursor, std::string_view key);

// What a key does, from the code of its first byte.
enum class KeyAction { None, Ok, Abort, Left, Right, Up, Down, Digit };
KeyAction keyaction(std::string_view key);

}  // namespace keypadediting
