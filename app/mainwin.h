#pragma once

#include "link/mainview.h"
#include "ports/menuitemaccessors.h"
#include "ports/midistatus.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <string>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class led8h;
class mselect;
class qzkey;
class tckey;

// The main window "Windows Midi": the unit's configuration on nineteen
// selectors with the mode presets and the signal-flow description, the
// transport keys and position, the revision, the GPIO strips, the firmware
// download and the MIDI status key. It exists at most once (instance());
// closing it saves the settings and quits the program.
//
// The protocol module writes into it as its MainView, and the ports window
// reports the MIDI-ready state to it as its MidiStatus; both are connected
// while the window exists.
class mainwin final : public QWidget, public MainView, public MidiStatus, public MenuItemAccessors<mainwin> {
    Q_OBJECT

public:
    // Builds the window and its controls, registers its menu handlers, runs
    // the open sequence and shows the window. Prefer instance().
    mainwin();
    ~mainwin() override;

    // The implicit instance: the existing window, or a new one.
    static mainwin& instance();
    // The window if one exists; creates none.
    static mainwin* ifExists();

    static constexpr const char* kTitle = "Windows Midi";

    // Properties.
    QString lastlocate = QStringLiteral("00:00:00:00");  // last confirmed locate time
    std::int32_t umode = 0;  // the Mode button last clicked: the current preset
    ConfigMirror Uconfig{};  // configuration block 5 as the unit last reported it
    ConfigMirror iconfig{};  // block 6
    ConfigMirror mconfig{};  // block 12
    bool fmidiok = true;     // the MIDI-ready state shown on showmidi

    // Controls, in creation order. Their Qt object names are these names;
    // an element of a control array is called e.g. "kcmd(0)".
    QGroupBox* GroupBox1 = nullptr;
    qzkey* locatek = nullptr;
    tckey* mpoz = nullptr;
    std::array<qzkey*, 2> kcmd{};  // "Play", "Stop"
    QGroupBox* revbox = nullptr;
    QLabel* mainrev = nullptr;
    QLabel* corerev = nullptr;
    QGroupBox* gb1 = nullptr;
    QGroupBox* modebox = nullptr;
    std::array<QRadioButton*, 3> Mode{};
    QListWidget* Desc = nullptr;
    mselect* rs422dir = nullptr;
    QGroupBox* usbbox = nullptr;
    mselect* midiid = nullptr;
    mselect* onpoz = nullptr;
    mselect* miditc = nullptr;
    mselect* tallyrq = nullptr;
    mselect* rxlocate = nullptr;
    mselect* mreccmd = nullptr;
    mselect* mmididrv = nullptr;
    mselect* mprotocol = nullptr;
    mselect* mlatency = nullptr;
    QGroupBox* rs422box = nullptr;
    mselect* connector = nullptr;
    mselect* devid = nullptr;
    mselect* ireccmd = nullptr;
    mselect* ireclen = nullptr;
    mselect* stopcmd = nullptr;
    QGroupBox* dlbox = nullptr;
    QPushButton* Download = nullptr;
    QPushButton* Firmware = nullptr;
    QPushButton* KReset = nullptr;
    QLabel* DCount = nullptr;
    led8h* gpout = nullptr;
    led8h* gpin = nullptr;
    QGroupBox* masterbox = nullptr;
    mselect* reference = nullptr;
    mselect* tcgstd = nullptr;
    mselect* tcsource = nullptr;
    mselect* vidrate1 = nullptr;
    qzkey* showmidi = nullptr;

    // The design of one control: window coordinates measured from the top
    // of the content below the menu bar, whichever box holds it.
    enum class Kind {
        GroupBox,
        LitButton,
        PositionDisplay,
        StaticText,
        RightAlignedText,
        RadioButton,
        ListBox,
        Selector,
        PushButton,
        LedStrip,
    };
    struct ControlDesign {
        const char* name;
        int index;  // element of a control array, or -1
        Kind kind;
        const char* box;  // the group box that holds it; nullptr: the window
        int left, top, width, height;
        const char* caption;  // nullptr: none
        int textsize;  // pixels; 0 the system's size; -1 the control sizes its own text
        bool enabled;
    };
    static std::span<const ControlDesign> controlDesigns();

    // One configuration selector as the window fills it at open.
    struct SelectorDesign {
        mselect* mainwin::* selector;
        const char* name;
        const char* caption;
        std::uint8_t block;
        std::uint8_t offset;
        int width;  // given to setwidth at open; 0 keeps the design size, -1 takes Desc's width
        bool startsOnFirstItem;  // false: no item shown at open
        std::span<const char* const> items;
    };
    static std::span<const SelectorDesign> selectorDesigns();

    // Control handlers.
    bool locatek_MouseDown(int x, int y);
    bool kcmd_MouseDown(int index, int x, int y);
    bool revbox_MouseDown(int x, int y);
    void Mode_Action(int index);
    void rs422dir_action1();
    void Download_Action();
    void Firmware_Action();
    void KReset_Action();
    void gpout_action(std::uint8_t value);
    bool showmidi_MouseDown(int x, int y);

    // Menu handlers of this window.
    bool _RefreshUPDConfig_Action();
    bool _TestRqRevision_Action();
    bool _TestGPout_Action();
    bool _TestRQGPIO_Action();

    // The configuration panel.
    void upddesc();
    void updconf() override;
    void rqallconfig() override;
    void updrs422dir();
    void mode2config();

    // Views and MIDI status.
    void vadvanced();
    void setmidiok(bool ok) override;

    // What the protocol module writes here.
    void updpoz(const std::string& tc) override;
    void setCorerev(const std::string& text) override;
    void setMainrev(const std::string& text) override;
    void gpinDisplay(std::uint8_t bits) override;
    ConfigMirror& configMirror(std::uint8_t block) override;
    void descClear() override;
    void descAddRow(const std::string& text) override;
    void setDCount(const std::string& text) override;
    void setKResetEnabled(bool enabled) override;

    // The two widths of the window's content.
    int narrowWidth() const;
    int advancedWidth() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* content_ = nullptr;  // below the menu bar; holds the controls

    void Layout();
    void CreateControls();
    void _CreateControls0();
    void bindHandlers();
    void AddMenuHandlers();
    void Event_Open();
    void Event_Close();
    void fillSelectors();
    void placeSelectors();
};
