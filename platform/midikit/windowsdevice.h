#pragma once

#include "platform/midikit/midiservice.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace midikit {

// A Windows-style device opened by its index: the session it runs on and the
// endpoint it stands for.
struct OpenedDevice {
    std::shared_ptr<MidiService::Session> session;
    std::int32_t uniqueId = 0;
};

// The open step that inputs and outputs share; on failure gives nothing and
// sets error to the Windows-style error number.
std::optional<OpenedDevice> openWindowsDevice(MidiService& service, MidiService::Call call,
                                              MidiService::Direction direction, int deviceId,
                                              int& error);

}  // namespace midikit
