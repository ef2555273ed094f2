#pragma once

#include "link/portsview.h"
#include "link/sendentry.h"
#include "platform/midikit/midiendpoint.h"
#include "ports/menuitemaccessors.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class MyWindowsMidiInput;
class MyWindowsMidiOutput;
class TrafficLogView;
class midithread;
class mymacmidiport;
class qzkey;

namespace midikit {
class MidiClient;
class MidiPort;
class WindowsMidi;
}  // namespace midikit

// The MIDI ports window: port choice, the two port lamps, the one send path
// and the two traffic logs with their file. It exists at most once (instance());
// the CoreMIDI back end serves the lists, lamps and sends, the Windows back end
// only reopens remembered ports at open and feeds Info.
//
// A port lamp's `lit` is the only record of whether that port is open.
class midiio final : public QWidget, public SendEntry, public PortsView, public MenuItemAccessors<midiio> {
    Q_OBJECT

public:
    // Builds the window and its controls, registers its menu handler, runs
    // the open behaviour and shows the window. Prefer instance().
    midiio();
    ~midiio() override;

    // The implicit instance: the existing window, or a new one.
    static midiio& instance();
    // The window if one exists; creates none.
    static midiio* ifExists();

    static constexpr const char* kTitle = "Select Midi Input and Output Ports";

    // Controls, in creation order.
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* midiin = nullptr;
    qzkey* minopen = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QComboBox* MidiOut = nullptr;
    qzkey* moutopen = nullptr;
    QPushButton* krefresk = nullptr;
    QPushButton* khide = nullptr;
    TrafficLogView* eListin = nullptr;
    TrafficLogView* eListout = nullptr;
    QPushButton* kclear = nullptr;
    QPushButton* kinfo = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLabel* mtcstr = nullptr;
    QPushButton* PushButton1 = nullptr;
    midithread* midithread1 = nullptr;

    // Windows back end.
    std::unique_ptr<midikit::WindowsMidi> zovodod;
    std::unique_ptr<MyWindowsMidiInput> wininput;
    std::unique_ptr<MyWindowsMidiOutput> winOutput;
    // CoreMIDI back end.
    std::unique_ptr<midikit::MidiClient> macclient;
    midikit::MidiEndpointPtr maccurrentdest;
    midikit::MidiEndpointPtr maccurrentsource;
    std::unique_ptr<mymacmidiport> macinport;
    std::unique_ptr<midikit::MidiPort> macoutport;
    std::vector<midikit::MidiEndpointPtr> macrealsources;      // row i of midiin
    std::vector<midikit::MidiEndpointPtr> macrealDestinations;  // row i of MidiOut
    // The visibility last asked for through setvisible.
    bool fvisible = false;

    // Control handlers.
    void midiin_Change();
    bool minopen_MouseDown(int x, int y);
    void MidiOut_Change();
    bool moutopen_MouseDown(int x, int y);
    void krefresk_Action();
    void khide_Action();
    void kclear_Action();
    void kinfo_Action();
    void PushButton1_Action();
    bool _HelpManuals_Action();

    // Windows back end.
    void winRefreshmidi();
    void winoutshort(const ByteBuffer& mb);
    void winoutlong(const ByteBuffer& mb);
    void zovododerror(int kind);
    bool winopenmidiin(const QString& name);
    bool winopenmidiout(const QString& name);
    void minopened();
    void minclosed();
    void moutclosed();
    void moutopened();
    void winminopen();
    void winmoutopen();

    // CoreMIDI back end.
    static QString cfstring(const std::optional<QString>& s);
    void macoutlong(const ByteBuffer& mb);
    void macmidierror(int kind, int error);
    QString macgetdevicenames(const midikit::MidiEndpointPtr& endpoint);
    bool macopenmidiin();
    bool macopenmidiout(int index);
    void macrefreshmidi();
    void macsetupdestinations();
    void macsetupsources();
    void macminopen();
    void macmoutopen();
    void macoutshort(const ByteBuffer& mb);

    // The send entry: every message for the unit.
    void outlong(const ByteBuffer& mb) override;
    void outshort(const ByteBuffer& mb);
    void outshort0(const ByteBuffer& mb);
    void Refreshmidi();

    void setvisible(bool visible);
    void togvisible();

    // What the decoder writes here.
    void addInputRow(const char* label, std::span<const std::uint8_t> bytes) override;
    void setMtcText(const std::string& text) override;

    // The traffic log file beside the application.
    static QString logFilePath();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_ = nullptr;  // below the menu bar; holds the controls

    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void Event_Close();
    void Event_Resized();
    // Selects the row that shows text, if any.
    static void setComboText(QComboBox* box, const QString& text);
};
