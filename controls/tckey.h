#pragma once

#include "controls/qzkey.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The position display: a lit button that shows a position as a timecode
// text. It also carries the model of a machine driven over Sony 9-pin: a
// frame position, transport state and speed, record and cue flags and the
// 16-byte status image, with readers of received 9-pin messages and builders
// of the time-data and status-data replies (byte strings, no checksum).
//
// 9-pin messages come as arrays of any length; an operation handed fewer
// bytes than it reads (parsestatus 2 + count, parsepoztally 6, s9in2x 2, or
// 3 for reverse motion and 6 for cue-up, rec2status 2) ignores the message.
class tckey : public qzkey {
    Q_OBJECT

public:
    explicit tckey(QWidget* parent = nullptr);

    std::int32_t tcstd = 0;  // 0: 25 frames a second, 1: 30
    double frames = 0;
    std::int32_t speed = 0;  // hundredths of play speed
    std::int32_t tally = 0;  // transport command number, 0 until first set
    bool record = false;
    bool tallychange = true;
    bool statuschange = true;
    std::array<std::uint8_t, 16> statusarray{};
    QString statstr;
    bool cued = false;

    using QWidget::update;  // Qt's repaint request stays reachable

    void setframes(double x);
    // Shows frames under tcstd (whether or not the text changed).
    void update();
    void setstd(std::int32_t n);
    void inc();
    void dec();
    void setpoz(std::string_view s);
    void adjpoz();
    // Lights the display with "00:00:00:00"; no redraw until the next paint.
    void init();
    void cmdin(std::int32_t n);
    void settally(std::int32_t n);
    void parsepoztally(std::span<const std::uint8_t> msg);
    void parsestatus(std::span<const std::uint8_t> msg);
    std::string buildpoztally(std::uint8_t x) const;
    // A start plus count past the image is clamped to the image's end; the
    // count byte says how many bytes follow.
    std::string buildstatustally(std::uint8_t n) const;
    void updstatusarray();
    void rec2status(std::span<const std::uint8_t> msg);
    void s9in2x(std::span<const std::uint8_t> msg);
    void setrecord(bool b);
};
