#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// A resizable block of bytes, zero-filled when new or grown, used for every
// MIDI message. Reads outside the block give 0 and writes outside it are
// dropped, so no message, however malformed, reaches memory it does not own.
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::size_t size) : bytes_(size, 0) {}
    ByteBuffer(std::initializer_list<std::uint8_t> bytes) : bytes_(bytes) {}
    explicit ByteBuffer(std::span<const std::uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}

    std::size_t size() const { return bytes_.size(); }
    bool empty() const { return bytes_.empty(); }
    void resize(std::size_t size) { bytes_.resize(size, 0); }

    std::uint8_t get(std::ptrdiff_t offset) const
    {
        return inside(offset) ? bytes_[static_cast<std::size_t>(offset)] : 0;
    }
    void set(std::ptrdiff_t offset, std::uint8_t value)
    {
        if (inside(offset))
            bytes_[static_cast<std::size_t>(offset)] = value;
    }
    bool inside(std::ptrdiff_t offset) const
    {
        return offset >= 0 && static_cast<std::size_t>(offset) < bytes_.size();
    }

    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool operator==(const ByteBuffer&) const = default;

private:
    std::vector<std::uint8_t> bytes_;
};
