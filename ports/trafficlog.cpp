#include "ports/trafficlog.h"

#include "link/qzsr.h"
#include "platform/regularfile.h"

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {
// Large enough that a chunk holds some thousands of rows, small enough that
// a nearly empty log costs little.
constexpr std::size_t kChunkSize = 64 * 1024;
// Rows are written to a file in batches of about this size.
constexpr std::size_t kWriteBatch = 256 * 1024;
}  // namespace

TrafficLog::TrafficLog() = default;
TrafficLog::~TrafficLog() = default;

const std::uint8_t* TrafficLog::store(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return nullptr;
    if (bytes.size() > kChunkSize) {
        // An outsized row gets a chunk of its own; the current chunk stays in use.
        auto own = std::make_unique<std::uint8_t[]>(bytes.size());
        std::memcpy(own.get(), bytes.data(), bytes.size());
        const std::uint8_t* p = own.get();
        if (chunks_.empty()) {
            chunks_.push_back(std::move(own));
            chunkUsed_ = chunkSize_ = 0;  // no room in it for later rows
        } else {
            chunks_.insert(chunks_.end() - 1, std::move(own));
        }
        return p;
    }
    if (chunks_.empty() || chunkSize_ - chunkUsed_ < bytes.size()) {
        chunks_.push_back(std::make_unique<std::uint8_t[]>(kChunkSize));
        chunkUsed_ = 0;
        chunkSize_ = kChunkSize;
    }
    std::uint8_t* p = chunks_.back().get() + chunkUsed_;
    std::memcpy(p, bytes.data(), bytes.size());
    chunkUsed_ += bytes.size();
    return p;
}

TrafficLog::Row TrafficLog::textRow(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(utf8.size()),
                                                std::numeric_limits<std::uint32_t>::max());
    const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.constData());
    return Row{nullptr, store({p, n}), static_cast<std::uint32_t>(n)};
}

void TrafficLog::insertTop(const char* label, std::span<const std::uint8_t> bytes)
{
    const std::size_t n = std::min<std::size_t>(bytes.size(), std::numeric_limits<std::uint32_t>::max());
    const std::uint8_t* p = store(bytes.first(n));
    rows_.push_front(Row{label ? label : "", p, static_cast<std::uint32_t>(n)});
}

void TrafficLog::insertTopText(const QString& text)
{
    rows_.push_front(textRow(text));
}

void TrafficLog::appendText(const QString& text)
{
    rows_.push_back(textRow(text));
}

void TrafficLog::clear()
{
    std::deque<Row>().swap(rows_);
    chunks_.clear();
    chunks_.shrink_to_fit();
    chunkUsed_ = chunkSize_ = 0;
}

void TrafficLog::appendRowUtf8(std::string& out, std::size_t i) const
{
    if (i >= rows_.size())
        return;
    const Row& row = rows_[i];
    if (row.label) {
        out += row.label;
        if (row.length)
            qzsr::appendhex(out, {row.data, row.length});
    } else if (row.length) {
        out.append(reinterpret_cast<const char*>(row.data), row.length);
    }
}

QString TrafficLog::rowText(std::size_t i) const
{
    std::string s;
    appendRowUtf8(s, i);
    return QString::fromStdString(s);
}

bool TrafficLog::writeRows(QIODevice& device) const
{
    std::string batch;
    batch.reserve(kWriteBatch + 4096);
    auto put = [&device](const std::string& s) {
        return device.write(s.data(), static_cast<qint64>(s.size())) == static_cast<qint64>(s.size());
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        appendRowUtf8(batch, i);
        batch += '\n';
        if (batch.size() >= kWriteBatch) {
            if (!put(batch))
                return false;
            batch.clear();
        }
    }
    return batch.empty() || put(batch);
}

bool TrafficLog::saveLogs(const QString& path, const TrafficLog& input, const TrafficLog& output, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The new file would take the place of a named pipe or a folder, and
    // through a link that of a device.
    const QString notfile = platform::notRegularFile(path);
    if (!notfile.isEmpty())
        return fail(notfile);
    // Unbuffered, so a short write (disk full, size limit) is seen here; a
    // buffered QSaveFile can lose it at commit and replace the old file with
    // a cut-off one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    auto line = [&file](const char* text) {
        const qint64 n = static_cast<qint64>(std::strlen(text));
        return file.write(text, n) == n && file.write("\n", 1) == 1;
    };
    errno = 0;
    if (!line(kMidiInBanner) || !input.writeRows(file) || !line(kMidiOutBanner) || !output.writeRows(file)) {
        // A short write (a full disk, a size limit) leaves no error on the file.
        QString reason = file.error() != QFileDevice::NoError ? file.errorString()
                         : errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                      : QStringLiteral("not all of it could be written");
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
