#pragma once

#include "platform/implicitinstance.h"

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QPushButton;
class qzkey;

// The timecode keypad "Keyboard": edits one hh:mm:ss:ff text on its display
// `poz` with a cursor block. The caller sets the text, shows the keypad with
// platform::showModal and reads `kvalid` and the display's caption after it
// returns; OK / Return and Abort / Escape end the entry by hiding the keypad.
//
// The keypad is hidden, not closed, after every entry, and quitting does not
// close a hidden window: its owners call storePosition() before they write the
// settings at quit, so that "Keyboard_left" and "Keyboard_top" are kept.
class keybd : public QWidget {
    Q_OBJECT

public:
    static keybd& instance() { return platform::ImplicitInstance<keybd>::instance(); }
    static bool exists() { return platform::ImplicitInstance<keybd>::exists(); }

    explicit keybd(QWidget* parent = nullptr);

    bool kvalid = true;       // False at every activation; True after OK or Return
    std::int32_t cursor = 0;  // cursor cell: 0, 1, 3, 4, 6, 7, 9 or 10
    std::uint8_t tcstd = 0;   // standard of the one-frame steps (25 fps)

    qzkey* poz = nullptr;
    std::array<QPushButton*, 10> numk{};
    QPushButton* decpoz = nullptr;
    QPushButton* BevelButton4 = nullptr;  // "Reset"
    QPushButton* incpoz = nullptr;
    QPushButton* BevelButton6 = nullptr;  // "<"
    QPushButton* BevelButton7 = nullptr;  // ">"
    qzkey* kabort = nullptr;
    qzkey* kok = nullptr;

    // Handlers of the controls.
    bool poz_KeyDown(const std::string& key);
    void numk_Action(int index);
    void decpoz_Action();
    void BevelButton4_Action();
    void incpoz_Action();
    void BevelButton6_Action();
    void BevelButton7_Action();
    bool kabort_MouseDown(int x, int y);
    bool kabort_KeyDown(const std::string& key);
    bool kok_MouseDown(int x, int y);
    bool Untitled1_Action();
    bool Untitled_Action();

    void Event_Open();
    void Event_Activate();
    void Event_Close();

    // Writes the keypad's left and top into the settings store under
    // "Keyboard_left" and "Keyboard_top", whether it is shown or hidden.
    void storePosition();

    void inckursor();
    void deckursor();
    void addkey(const std::string& key);
    void decpoz1();
    void incpoz1();
    // Dispatches a key given as text: 13 Return, 27 Escape, 28-31 arrows
    // left, right, up, down, digits; anything else is ignored.
    void kdown(const std::string& key);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void AddMenuHandlers();
    void end(bool valid);
    std::string text() const;
};
