/*
 * Takes a snapshot of the device names on construction and answers index lookups from it. The
 * session is let go when the constructor returns; the service stays referenced for its loss
 * counters and so must outlive the object.
 */
#include "platform/midikit/windowsmidi.h"

#include "platform/midikit/midikiterror.h"

namespace midikit {

WindowsMidi::WindowsMidi() : WindowsMidi(MidiService::current()) {}

WindowsMidi::WindowsMidi(MidiService& service) : service_(service)
{
    const auto session = service_.openSession(QStringLiteral("WindowsMidi"));
    if (!session) {
        lastError_ = err::winNoDriver;
        return;
    }
    for (const auto& e : session->endpoints(MidiService::Direction::source))
        inputs_.push_back(e.deviceName);
    for (const auto& e : session->endpoints(MidiService::Direction::destination))
        outputs_.push_back(e.deviceName);
}

WindowsMidi::DeviceInfo WindowsMidi::inputDevice(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= inputs_.size())
        return {};
    return {inputs_[static_cast<std::size_t>(index)]};
}

WindowsMidi::DeviceInfo WindowsMidi::outputDevice(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= outputs_.size())
        return {};
    return {outputs_[static_cast<std::size_t>(index)]};
}

void WindowsMidi::idle()
{
    // The lists are not read again, so a missing MIDI system stays true for this object and its
    // error survives.
    if (lastError_ != err::winNoDriver)
        lastError_ = err::none;
}

}  // namespace midikit
