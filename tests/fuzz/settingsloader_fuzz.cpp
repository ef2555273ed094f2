// Feeds arbitrary bytes to the settings loader as "zovodod.ini", then looks up,
// stores and saves, and checks that what is saved loads back unchanged.
#include "link/config.h"
#include "platform/appfolder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const char* const kName = "zovodod.ini";

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// What saving can write as one line and loading reads back whole.
bool oneutf8line(const std::string& s)
{
    return s.find_first_of("\r\n") == std::string::npos && config::utf8(s) == s && s.size() <= config::kMaxLine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check(folder().isValid());
    platform::setAppFolder(folder().path());
    const QString path = QDir(folder().path()).filePath(QString::fromLatin1(kName));
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        check(f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size))
              == static_cast<qint64>(size));
    }

    config::initconfig(kName);
    for (const std::string& e : config::parray)
        check(oneutf8line(e));

    // Every key before the first free pair is found at its own pair or an earlier one.
    for (int i = 0; i < config::kPairs && !config::parray[2 * i].empty(); ++i) {
        const std::string key = config::parray[2 * i];
        check(config::findconfig(key) <= i && config::cfound);
        check(config::getstring(key) == config::parray[2 * config::findconfig(key) + 1]);
        (void)config::getint(key);
    }
    (void)config::getstring("midiin");
    (void)config::getint("Keyboard_left");

    // Store a key and a value cut from the input, and a number.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string key = text.substr(0, size / 3);
    const std::string value = text.substr(size / 3);
    const bool stored = config::putconfig(key, value);
    if (stored)
        check(config::getstring(key) == value && config::cfound);
    const bool storedint = config::putconfig("Keyboard_top", static_cast<std::int32_t>(size) - 100);
    if (storedint)
        check(config::getint("Keyboard_top") == static_cast<std::int32_t>(size) - 100);

    // What is saved loads back as the same table.
    check(config::saveconfig());
    const auto saved = config::parray;
    config::initconfig(kName);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        // Values stored above may hold bytes that are not UTF-8; those come back replaced.
        check(config::parray[i] == config::utf8(saved[i]));
    }
    return 0;
}
