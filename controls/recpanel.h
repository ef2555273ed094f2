#pragma once

#include "controls/trackbitmap.h"
#include "platform/bytebuffer.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <span>
#include <string>

class qzkey;

// The track-arm panel: 24 track lamps, seven special-track lamps and the keys
// Arm All, Edit Off and Edit On, laid out as a grid from the panel's size. A
// click toggles the track's bit in the 9-pin track bitmap `reccmd` and lights
// the lamp to match; the panel builds and parses the 9-pin messages for it.
//
// Owners place the panel, then call Event_Open() once its size is set (Qt has
// no open event for a container).
class recpanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTracks = 24;

    explicit recpanel(QWidget* parent = nullptr);

    std::int32_t bank1 = 0;           // lamp i shows track bank1 + i + 1
    trackbitmap::Bitmap reccmd{};     // the 9-pin track bitmap
    bool newcmd = false;              // a local arming change is pending
    bool showarec = true;             // show the special-track row
    bool showonoff = true;            // show the Arm All / Edit row
    bool tarmf = false;               // a special track was clicked
    bool editonf = false;             // Edit On was clicked
    bool editofff = false;            // Edit Off was clicked
    std::array<std::uint8_t, 12> midicmd{};
    std::int32_t trackwidth = 48;
    ByteBuffer midimb;                // the last MIDI form built

    std::array<qzkey*, kTracks> qzk{};
    std::array<qzkey*, trackbitmap::kSpecialTracks> areck{};
    qzkey* ArmAll = nullptr;
    qzkey* Editoff = nullptr;
    qzkey* editon = nullptr;

    bool qzk_MouseDown(int index, int x, int y);
    bool areck_MouseDown(int index, int x, int y);
    bool ArmAll_MouseDown(int x, int y);
    bool Editoff_MouseDown(int x, int y);
    bool editon_MouseDown(int x, int y);

    void Event_Open();
    void alignsize();
    void setreccmd(std::span<const std::uint8_t> bytes, std::int32_t n);
    std::string buildcmd();
    void parsereccmd(std::span<const std::uint8_t> msg);
    void updrectally();
    void parserectally(std::span<const std::uint8_t> msg);
    std::string buildrectally(std::uint8_t sel) const;
    void setwidth(std::int32_t w);
    void setheight(std::int32_t h);
    void setwh(std::int32_t w, std::int32_t h);
    ByteBuffer buildmidicmd();
    ByteBuffer buildmiditally();

private:
    // bank1 is unbounded: a track past the bitmap (or past int) is no bit.
    int trackbit(int index) const
    {
        const std::int64_t n = std::int64_t{trackbitmap::kFirstTrackBit} + bank1 + index;
        return n >= 0 && n < trackbitmap::kBits ? static_cast<int>(n) : -1;
    }
};
