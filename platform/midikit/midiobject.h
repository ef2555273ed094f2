#pragma once

#include <cstdint>

namespace midikit {

// The keys of the properties a MIDI object may hold.
enum class Property {
    name,                // text
    model,               // text
    connectionUniqueId,  // data: 4-byte big-endian unique IDs of connected objects
};

// What every kit object has: a handle (0 when the object does not exist in
// the MIDI system) and the error number of its last call (0 for success).
class MidiObject {
public:
    virtual ~MidiObject() = default;

    std::uintptr_t handle() const { return handle_; }
    int lastError() const { return lastError_; }

protected:
    void setHandle(std::uintptr_t handle) { handle_ = handle; }
    // Every call that reports an outcome sets it, 0 included.
    void setLastError(int error) const { lastError_ = error; }

private:
    std::uintptr_t handle_ = 0;
    mutable int lastError_ = 0;
};

}  // namespace midikit
