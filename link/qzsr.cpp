#include "link/qzsr.h"

#include "platform/appfolder.h"
#include "platform/desktop.h"
#include "platform/numeric.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <cstdint>
#include <limits>

namespace qzsr {
namespace {

struct Rates {
    std::int64_t day, hour, minute, second;
};

// None for a standard that names no rate.
std::optional<Rates> rates(std::int32_t std)
{
    if (std == kStd25)
        return Rates{2160000, 90000, 1500, 25};
    if (std == kStd30)
        return Rates{2592000, 108000, 1800, 30};
    return std::nullopt;
}

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// (v / 10) * 16 + v mod 10, kept to its low 8 bits: numbers above 99 (and
// below 0) still give one byte rather than a wider value.
char bcdbyte(std::int64_t v)
{
    const std::int64_t b = (v / 10) * 16 + v % 10;
    return static_cast<char>(static_cast<std::uint8_t>(b & 0xFF));
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

std::int32_t val(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // The fraction is dropped (toward zero), so only the whole digits count;
    // the magnitude saturates instead of overflowing.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t v = 0;
    for (; i < s.size() && digit(s[i]); ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > limit)
            v = limit;
    }
    if (negative)
        return static_cast<std::int32_t>(-v);
    return static_cast<std::int32_t>(v >= limit ? limit - 1 : v);
}

std::int32_t tcfield(std::string_view tc, int k)
{
    switch (k) {
    case 0:
    case 1:
    case 2: {
        const std::size_t at = static_cast<std::size_t>(k) * 3;
        return at < tc.size() ? val(tc.substr(at, 2)) : 0;
    }
    case 3:
        return val(tc.size() < 2 ? tc : tc.substr(tc.size() - 2));
    default:
        return 0;
    }
}

std::string frms2str(double frames, std::int32_t std)
{
    const auto r = rates(std);
    if (!r)
        return "00:00:00:00";
    // Wraps fully in both directions, so even counts below minus one day
    // give a valid time of day.
    std::int64_t count = platform::dtoi(frames) % r->day;
    if (count < 0)
        count += r->day;
    const std::int64_t hours = count / r->hour;
    std::int64_t rest = count % r->hour;
    const std::int64_t minutes = rest / r->minute;
    rest %= r->minute;
    const std::int64_t seconds = rest / r->second;
    const std::int64_t frms = rest % r->second;
    return i2s(static_cast<std::int32_t>(hours)) + ":" + i2s(static_cast<std::int32_t>(minutes))
           + ":" + i2s(static_cast<std::int32_t>(seconds)) + ":"
           + i2s(static_cast<std::int32_t>(frms));
}

std::int32_t str2frms(std::string_view tc, std::int32_t std)
{
    const auto r = rates(std);
    if (!r)
        return 0;
    // Fields are two characters at most, so the sum stays far inside 32 bits.
    return static_cast<std::int32_t>(tcfield(tc, 0) * r->hour + tcfield(tc, 1) * r->minute
                                     + tcfield(tc, 2) * r->second + tcfield(tc, 3));
}

std::string inctcstr(std::string_view tc, std::int32_t std)
{
    return frms2str(static_cast<double>(str2frms(tc, std)) + 1, std);
}

std::string dectcstr(std::string_view tc, std::int32_t std)
{
    return frms2str(static_cast<double>(str2frms(tc, std)) - 1, std);
}

std::string i2s(std::int32_t n)
{
    std::string s = std::to_string(n);
    if (s.size() == 1)
        s.insert(s.begin(), '0');
    return s;
}

std::string bcdchr(std::string_view s) { return std::string(1, bcdbyte(val(s))); }

std::string appendtcstr(std::string_view s, std::string_view tc)
{
    std::string out(s);
    for (int k = 3; k >= 0; --k)
        out += bcdbyte(tcfield(tc, k));
    return out;
}

std::string bcd2text(std::uint8_t b)
{
    return {static_cast<char>(48 + (b >> 4)), static_cast<char>(48 + (b & 0x0F))};
}

std::string appendsum(std::string_view s)
{
    // A string shorter than CMD-1 announces sums only the bytes it has.
    const std::size_t announced =
        s.empty() ? 2 : static_cast<std::size_t>(static_cast<std::uint8_t>(s[0]) % 16) + 2;
    const std::size_t n = std::min(announced, s.size());
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<std::uint8_t>(s[i]);
    std::string out(s);
    out += static_cast<char>(static_cast<std::uint8_t>(sum & 0xFF));
    return out;
}

std::uint8_t getbit(std::int32_t n)
{
    return n >= 0 && n <= 7 ? static_cast<std::uint8_t>(1u << n) : 0;
}

namespace {
// The element that holds bit n, or none when n lies outside the array.
std::optional<std::size_t> bitelement(std::size_t size, std::int32_t n)
{
    if (n < 0)
        return std::nullopt;
    const auto e = static_cast<std::size_t>(n / 8);
    return e < size ? std::optional(e) : std::nullopt;
}
}  // namespace

bool isbitset(std::span<const std::uint8_t> bits, std::int32_t n)
{
    const auto e = bitelement(bits.size(), n);
    return e && (bits[*e] & getbit(n % 8)) != 0;
}

bool xorbit(std::span<std::uint8_t> bits, std::int32_t n)
{
    const auto e = bitelement(bits.size(), n);
    if (!e)
        return false;
    bits[*e] ^= getbit(n % 8);
    return (bits[*e] & getbit(n % 8)) != 0;
}

std::string cmd2caption(std::int32_t cmd)
{
    switch (cmd) {
    case 1: return "[]";
    case 2: return "||";
    case 3: return ">";
    case 4: return "<";
    case 5: return ">>";
    case 6: return "<<";
    case 11: return "Goto";
    case 18: return "On";
    case 19: return "Off";
    default: return {};
    }
}

std::string byte2hex(std::uint8_t b) { return {kHex[b >> 4], kHex[b & 0x0F]}; }

std::string mb2hex(std::span<const std::uint8_t> bytes, std::int32_t n)
{
    std::string out;
    if (n > 0)
        appendhex(out, bytes.first(std::min(bytes.size(), static_cast<std::size_t>(n))));
    return out;
}

void appendhex(std::string& out, std::span<const std::uint8_t> bytes)
{
    const std::size_t at = out.size();
    out.resize(at + 3 * bytes.size());
    char* p = out.data() + at;
    for (const std::uint8_t b : bytes) {
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 0x0F];
        *p++ = ' ';
    }
}

namespace {

// On this desktop firmware files live in the user's own Documents folder. The
// dialog takes a folder that is not there for a file name to fill in, so
// without one it starts in the home folder.
QString firmwarefolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

std::optional<QString> openbinfile()
{
    const auto chosen = platform::desktop().chooseFile(
        QStringLiteral("Select a Bin file"),
        platform::FileType{QStringLiteral("binary"), QStringLiteral("BIN "), QStringLiteral("bin")},
        firmwarefolder());
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

void openpdffile()
{
    const auto chosen = platform::desktop().chooseFile(
        QStringLiteral("Select a pdf file"),
        platform::FileType{QStringLiteral("PDFfile"), QStringLiteral("PDF "), QStringLiteral("pdf")},
        platform::appFolder());
    if (!chosen || chosen->isEmpty())
        return;
    // The file may have gone between the dialog and now.
    const QFileInfo info(*chosen);
    if (!info.exists() || info.isDir())
        return;
    // A viewer would wait on a named pipe or read a device for ever.
    QString why = platform::notRegularFile(*chosen);
    if (why.isEmpty())
        why = platform::desktop().openWithViewer(*chosen);
    if (!why.isEmpty())
        platform::desktop().showMessage(QStringLiteral("Couldn't open %1: %2").arg(*chosen, why));
}

}  // namespace qzsr
