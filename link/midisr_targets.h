#pragma once

class MainView;
class PortsView;
class SendEntry;

// The windows the protocol module is connected to, for its own sources only;
// each may be nullptr (nothing connected), and then the call goes nowhere.
namespace midisr {
SendEntry* sendTarget();
PortsView* portsTarget();
MainView* mainTarget();
}  // namespace midisr
