#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QGroupBox;
class qzkey;

// The LED strip: one byte shown as eight lamps under a group box whose title
// ends in the byte's hex value. When `mousenab` is set, clicking a lamp
// toggles it and displays the byte the lamps now make.
//
// Owners place the strip, then call open() once its width is final: it lays
// the lamps out for that width and resizes the strip.
class led8h : public QWidget {
    Q_OBJECT

public:
    explicit led8h(QWidget* parent = nullptr);

    QString caption;           // title prefix, "<title> = $"
    std::uint8_t databyte = 0;  // the byte shown
    bool mousenab = true;      // lamp clicks change the byte

    QGroupBox* gb = nullptr;
    std::array<qzkey*, 8> bit{};  // bit(i) is bit i, leftmost first

    void open();
    bool bit_MouseDown(int i, int x, int y);
    void display(std::uint8_t v);
    void setcaption(const QString& s);
    // One step of a walking bit; true when the byte became 0.
    bool testout();

signals:
    // Raised by every display, with the byte displayed.
    void action(quint8 value);
};
