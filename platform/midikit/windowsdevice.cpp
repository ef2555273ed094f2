/*
 * Turns a device index into an endpoint ID: a failure set for the call comes first, then opening a
 * session, then the range check against a fresh listing.
 */
#include "platform/midikit/windowsdevice.h"

#include "platform/midikit/midikiterror.h"

namespace midikit {

std::optional<OpenedDevice> openWindowsDevice(MidiService& service, MidiService::Call call,
                                              MidiService::Direction direction, int deviceId,
                                              int& error)
{
    if ((error = service.failure(call)))
        return std::nullopt;
    auto session = service.openSession(QStringLiteral("WindowsMidi"));
    if (!session) {
        error = err::winNoDriver;
        return std::nullopt;
    }
    const auto devices = session->endpoints(direction);
    if (deviceId < 0 || static_cast<std::size_t>(deviceId) >= devices.size()) {
        error = err::winBadDeviceId;
        return std::nullopt;
    }
    error = err::none;
    // The ID is kept rather than the index, which is only a position in this one listing.
    return OpenedDevice{std::move(session), devices[static_cast<std::size_t>(deviceId)].uniqueId};
}

}  // namespace midikit
