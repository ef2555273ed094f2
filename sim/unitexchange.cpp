/*
 * Feeds the unit one whole message at a time and detects the end of a download by comparing the
 * unit's count before and after the feed.
 */
#include "sim/unitexchange.h"

UnitExchange::UnitExchange(SimulatedUnit& unit, Send send, Notify downloadEnded)
    : unit_(unit), send_(std::move(send)), downloadEnded_(std::move(downloadEnded)),
      splitter_([this](const MessageSplitter::Message& m) { onMessage(m); })
{
}

void UnitExchange::onMessage(const MessageSplitter::Message& message)
{
    const int downloads = unit_.downloadsCompleted();
    const auto replies = unit_.feed(message);
    if (!replies.empty())
        send_(replies);
    if (unit_.downloadsCompleted() != downloads)
        downloadEnded_();
}
