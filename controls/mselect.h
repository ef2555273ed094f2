#pragma once

#include <QWidget>
#include <cstdint>

class QComboBox;
class QGroupBox;

// The configuration selector: a titled drop-down whose selected row index is
// the value of one byte (`offset`) of one configuration block (`Type`) of the
// unit. Every change of the selected row, by the user or by the program, sends
// the configuration write (unless echo suppression is on) and then raises
// action1. A change to no row selected (index -1, e.g. after clear()) sends
// nothing, since there is no value to write, but still raises action1.
// Adding the first rows to an empty list selects row 0 without a change.
class mselect : public QWidget {
    Q_OBJECT

public:
    explicit mselect(QWidget* parent = nullptr);

    std::uint8_t Type = 5;
    std::uint8_t offset = 0;

    QGroupBox* GB1 = nullptr;
    QComboBox* Cb1 = nullptr;

    void Cb1_Change();
    void setwidth(std::int32_t w);
    void setenabled(bool b);
    // The container's open behaviour, which does nothing; kept so that owners
    // open every control the same way.
    void open() {}

signals:
    void action1();

private:
    bool filling_ = false;  // rows are being added to an empty list
};
