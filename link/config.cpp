#include "link/config.h"

#include "link/qzsr.h"
#include "platform/appfolder.h"
#include "platform/regularfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace config {

std::array<std::string, kElements> parray;
bool cfound = false;
std::string filename;

std::string utf8(std::string_view text)
{
    // Qt's plain conversion drops a leading byte-order mark, which would take
    // one more off a value at every load.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString s = decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return s.toStdString();
}

namespace {

QString path() { return QDir(platform::appFolder()).filePath(QString::fromStdString(filename)); }

// Every element is one line of the file, so a line break inside one would
// shift every element after it on the next load, and a longer line would come
// back cut.
bool fitsinline(std::string_view s)
{
    return s.find_first_of("\r\n") == std::string_view::npos && utf8(s).size() <= kMaxLine;
}

// The UTF-8 form of a line as read, cut to kMaxLine bytes at a character
// boundary: bytes that are not UTF-8 grow when replaced, and what is loaded
// must fit in a line when it is saved again.
std::string element(const QByteArray& line)
{
    std::string s = utf8(line.toStdString());
    if (s.size() > kMaxLine) {
        std::size_t cut = kMaxLine;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s.resize(cut);
    }
    return s;
}

// Splits the file into at most kElements lines ending in LF, CRLF or a lone CR,
// reading only as far as those lines reach and never more than kMaxFile bytes,
// and keeping at most kMaxLine bytes of each line.
void load(QFile& file)
{
    std::vector<char> chunk(64 * 1024);
    QByteArray line;
    int i = 0;
    bool aftercr = false;  // a CR just ended a line; an LF right after it belongs to it
    qint64 left = static_cast<qint64>(kMaxFile);
    while (i < kElements && left > 0) {
        const qint64 n = file.read(chunk.data(), std::min(left, static_cast<qint64>(chunk.size())));
        if (n <= 0)
            break;
        left -= n;
        for (qint64 p = 0; p < n && i < kElements; ++p) {
            const char c = chunk[static_cast<std::size_t>(p)];
            if (aftercr) {
                aftercr = false;
                if (c == '\n')
                    continue;
            }
            if (c == '\n' || c == '\r') {
                parray[static_cast<std::size_t>(i++)] = element(line);
                line.clear();
                aftercr = c == '\r';
            } else if (static_cast<std::size_t>(line.size()) < kMaxLine) {
                line.append(c);
            }
        }
    }
    // A last line without a line ending still counts.
    if (i < kElements && !line.isEmpty())
        parray[static_cast<std::size_t>(i)] = element(line);
}

}  // namespace

std::int32_t findconfig(std::string_view key)
{
    cfound = false;
    for (int i = 0; i < kPairs; ++i) {
        const std::string& k = parray[static_cast<std::size_t>(2 * i)];
        if (k.empty())
            return i;
        if (k == key) {
            cfound = true;
            return i;
        }
    }
    return 0;
}

std::string getstring(std::string_view key)
{
    const std::int32_t i = findconfig(key);
    return cfound ? parray[static_cast<std::size_t>(2 * i + 1)] : std::string();
}

std::int32_t getint(std::string_view key) { return qzsr::val(getstring(key)); }

bool putconfig(std::string_view key, std::string_view value)
{
    // An empty key would read as a free pair; a line break would not survive the file.
    if (key.empty() || !fitsinline(key) || !fitsinline(value))
        return false;
    const std::int32_t i = findconfig(key);
    std::string& k = parray[static_cast<std::size_t>(2 * i)];
    // With every pair taken the lookup points at pair 0: keep that setting.
    if (!cfound && !k.empty())
        return false;
    k = key;
    parray[static_cast<std::size_t>(2 * i + 1)] = value;
    return true;
}

bool putconfig(std::string_view key, std::int32_t value)
{
    return putconfig(key, std::to_string(value));
}

void initconfig(std::string_view name)
{
    parray.fill(std::string());
    filename = name;
    QFile file;
    if (filename.empty() || !platform::openRegularFile(file, path()).isEmpty())
        return;
    load(file);
}

std::string filepath() { return path().toStdString(); }

bool saveconfig(std::string* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason.toStdString();
        return false;
    };
    if (filename.empty())
        return fail(QStringLiteral("no settings file name"));
    QByteArray text;
    for (const std::string& e : parray) {
        text += QByteArray::fromStdString(utf8(e));
        text += '\n';
    }
    // The new file would take the place of a named pipe or a folder, and
    // through a link that of a device.
    const QString notfile = platform::notRegularFile(path());
    if (!notfile.isEmpty())
        return fail(notfile);
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Returning without commit discards the temporary file; the old one stays.
    errno = 0;
    const qint64 written = file.write(text);
    if (written != text.size()) {
        // A short write (a full disk, a size limit) leaves no error on the file.
        if (file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        QString reason = QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(text.size());
        if (errno != 0)
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return fail(reason);
    }
    if (!file.flush())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void getwindowpoz(PositionedWindow& w)
{
    const std::string title = w.positionTitle();
    const std::int32_t left = getint(title + "_left");
    if (cfound)
        w.setLeft(left);
    const std::int32_t top = getint(title + "_top");
    if (cfound)
        w.setTop(top);
}

void putwindowpoz(const PositionedWindow& w)
{
    const std::string title = w.positionTitle();
    putconfig(title + "_left", w.left());
    putconfig(title + "_top", w.top());
}

}  // namespace config
