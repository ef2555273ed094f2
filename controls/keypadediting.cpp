/*
 * Edits a timecode text without holding state: cursor steps skip the colons, a typed key
 * overwrites one character, and a key's first byte selects the action.
 */
#include "controls/keypadediting.h"

#include <algorithm>
#include <cstdint>

namespace keypadediting {

int inckursor(int cursor)
{
    int c = cursor + 1;
    // Cells 2, 5 and 8 are colons, so 1 steps to 3.
    if (c == 2 || c == 5 || c == 8)
        ++c;
    else if (c == 11)
        c = kLastCell;
    return c;
}

int deckursor(int cursor)
{
    int c = cursor - 1;
    // Stepping left from 0 stays at 0.
    if (c == -1)
        c = 0;
    else if (c == 2 || c == 5 || c == 8)
        --c;
    return c;
}

std::string addkey(std::string_view text, int cursor, std::string_view key)
{
    // Positions are clamped to the text so that any caption a caller set is
    // edited without reading past its end.
    const std::size_t at = static_cast<std::size_t>(std::clamp<int>(cursor, 0, static_cast<int>(text.size())));
    std::string result(text.substr(0, at));
    result += key;
    // Skips the overwritten character: "5" at cell 3 turns 00:00:00:00 into 00:50:00:00. At the
    // text's end the key is appended, and substr would throw without this test.
    if (at + 1 < text.size())
        result += text.substr(at + 1, 11);
    return result;
}

KeyAction keyaction(std::string_view key)
{
    if (key.empty())
        return KeyAction::None;
    const auto code = static_cast<std::uint8_t>(key.front());
    switch (code) {
    case 13: return KeyAction::Ok;
    case 27: return KeyAction::Abort;
    case 28: return KeyAction::Left;
    case 29: return KeyAction::Right;
    case 30: return KeyAction::Up;
    case 31: return KeyAction::Down;
    default: break;
    }
    return code >= '0' && code <= '9' ? KeyAction::Digit : KeyAction::None;
}

}  // namespace keypadediting
