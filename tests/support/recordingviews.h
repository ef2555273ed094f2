#pragma once

#include "link/mainview.h"
#include "link/portsview.h"
#include "link/sendentry.h"

#include <map>
#include <string>
#include <vector>

// Stands in for the ports window and the main window: every call the protocol
// module makes is recorded, in order, as one line of text, so that one
// comparison shows a whole sequence ("send F0 7E 7F 11 00 F7 ", "updconf").
class RecordingViews final : public SendEntry, public PortsView, public MainView {
public:
    RecordingViews();   // connects itself to the protocol module
    ~RecordingViews() override;  // and disconnects

    std::vector<std::string> calls;
    std::vector<ByteBuffer> sent;
    std::map<std::uint8_t, ConfigMirror> mirrors;

    // The calls recorded since the last take(), and forgets them.
    std::vector<std::string> take();

    void outlong(const ByteBuffer& mb) override;
    void addInputRow(const char* label, std::span<const std::uint8_t> bytes) override;
    void setMtcText(const std::string& text) override;
    void updpoz(const std::string& tc) override;
    void setCorerev(const std::string& text) override;
    void setMainrev(const std::string& text) override;
    void gpinDisplay(std::uint8_t bits) override;
    ConfigMirror& configMirror(std::uint8_t block) override;
    void updconf() override;
    void descClear() override;
    void descAddRow(const std::string& text) override;
    void setDCount(const std::string& text) override;
    void setKResetEnabled(bool enabled) override;
};
