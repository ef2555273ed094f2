#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The settings store: 128 key/value pairs kept in memory, loaded from and
// saved to one file of 256 lines beside the application.
namespace config {

constexpr int kPairs = 128;
constexpr int kElements = 2 * kPairs;
// Bytes of UTF-8 that a line of the file holds at most: a longer key or value
// is not stored, and loading keeps this much of a longer line.
constexpr std::size_t kMaxLine = 4096;
// Bytes read of a file at most: the longest file that saving writes, every
// line at its longest with the longest line ending that loading accepts. Time
// and memory stay bounded whatever the file holds.
constexpr std::size_t kMaxFile = kElements * (kMaxLine + 2);

// Element 2k is the key of pair k, element 2k + 1 its value.
extern std::array<std::string, kElements> parray;
extern bool cfound;
extern std::string filename;

// What the settings file keeps of a text: UTF-8, with every byte that is not
// replaced by U+FFFD; a leading byte-order mark stays as it is.
std::string utf8(std::string_view text);

std::int32_t findconfig(std::string_view key);
std::string getstring(std::string_view key);
std::int32_t getint(std::string_view key);
// Stores value under key. Returns false when the key is new and all pairs are
// taken (no setting is ever overwritten to make room), and when either would
// not come back whole from the file (a line break, more than kMaxLine bytes).
bool putconfig(std::string_view key, std::string_view value);
bool putconfig(std::string_view key, std::int32_t value);

// Loads the file only when it is a regular file; anything else (a named pipe,
// a device, a folder) reads as a missing file.
void initconfig(std::string_view name);
// Replaces the file atomically; false (and the old file untouched) on
// failure, with the reason in *why when given. Something at the path that is
// not a regular file is never replaced.
bool saveconfig(std::string* why = nullptr);
// Where the file is: filename in the application's folder.
std::string filepath();

// A window whose position is stored under its title.
class PositionedWindow {
public:
    virtual ~PositionedWindow() = default;
    virtual std::string positionTitle() const = 0;
    virtual int left() const = 0;
    virtual int top() const = 0;
    virtual void setLeft(int left) = 0;
    virtual void setTop(int top) = 0;
};

void getwindowpoz(PositionedWindow& w);
void putwindowpoz(const PositionedWindow& w);

}  // namespace config
