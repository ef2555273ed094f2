/*
 * Checks a request's destination and length, then hands the message to the destination's own
 * session, whose result becomes lastError().
 */
#include "platform/midikit/sysexsendrequest.h"

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midiservice.h"

namespace midikit {

void SysexSendRequest::send()
{
    if (!destination_ || destination_->isSource() || !destination_->session()) {
        setLastError(err::unknownEndpoint);
        return;
    }
    // A length equal to the data size passes: with 10 bytes held, 10 is accepted, 0 and 11 are
    // refused.
    if (length_ < 1 || static_cast<std::uint64_t>(length_) > data_.size()) {
        setLastError(err::invalidParameter);
        return;
    }
    const auto bytes = data_.bytes().first(static_cast<std::size_t>(length_));
    setLastError(destination_->session()->send(destination_->uniqueId(), bytes,
                                               MidiService::SendKind::sysexRequest));
}

}  // namespace midikit
