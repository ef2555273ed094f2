#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QIODevice;

// The rows of one traffic log, kept compactly and formatted only when read.
// A row is either a label (a literal that lives for the whole program) with
// the message bytes, shown as the label followed by each byte as two
// upper-case hex digits and a blank, or a plain text row. Row 0 is the top
// (newest) row. Inserting on top and appending at the bottom cost the same
// however many rows are held.
class TrafficLog {
public:
    TrafficLog();
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    void insertTop(const char* label, std::span<const std::uint8_t> bytes);
    void insertTopText(const QString& text);
    // The Windows back end's device rows go at the bottom.
    void appendText(const QString& text);
    void clear();

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // The text of row i; empty when there is no such row.
    QString rowText(std::size_t i) const;
    // The same as UTF-8, appended to out.
    void appendRowUtf8(std::string& out, std::size_t i) const;

    // Every row as one line ending in LF, UTF-8, row 0 first. False when the
    // device fails to take the bytes.
    bool writeRows(QIODevice& device) const;

    // The "midiio.txt" file: the "Midi In" banner, the input rows, the
    // "Midi Out" banner, the output rows. Written through a temporary file, so
    // a failed save leaves an earlier file as it was; nothing is written where
    // something other than a regular file stands. False when it failed, with
    // the reason in why.
    static bool saveLogs(const QString& path, const TrafficLog& input, const TrafficLog& output,
                         QString* why = nullptr);

    static constexpr const char* kMidiInBanner = "***************** Midi In ***********************";
    static constexpr const char* kMidiOutBanner = "***************** Midi Out ***********************";

private:
    struct Row {
        const char* label;          // nullptr for a text row
        const std::uint8_t* data;   // message bytes, or the row's UTF-8 text
        std::uint32_t length;
    };

    const std::uint8_t* store(std::span<const std::uint8_t> bytes);
    Row textRow(const QString& text);

    std::deque<Row> rows_;
    // Row bytes live in fixed-size chunks that never move, so a row's pointer
    // stays valid and no insert ever copies what is already held.
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
    std::size_t chunkUsed_ = 0;
    std::size_t chunkSize_ = 0;
};
