#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

// The lit button: a self-drawn rounded key face, lit or unlit, with a centred
// caption, a black frame and an optional cursor block behind one character
// cell. It has no click behaviour of its own: owners connect mouseDown (and
// keyDown, for a button that takes focus) and keep program state in `lit`.
//
// Owners place a button, then call applyPlacedDesign() and, once its final
// size is set, open(): Qt has no open event, so open() is the one place the
// text size is taken from the height (Height * 4 div 7). Nothing calls it
// behind the owner's back, so a text size set after open() stays.
//
// Properties are public and may be written directly; such a write shows at
// the next redraw() or paint. The setters repaint only when the value
// changes; setcolor() always repaints.
//
// The face is composed once per paint, at the widget's device pixel ratio,
// so it stays sharp on high-density screens; its geometry is in logical
// pixels. redraw() only asks for that paint, so the changes made before the
// next paint are composed together.
class qzkey : public QWidget {
    Q_OBJECT

public:
    using Colour = std::uint32_t;  // 0xRRGGBB

    explicit qzkey(QWidget* parent = nullptr);

    Colour litcolor = 0x00FF40;
    Colour offcolor = 0xD0D0D0;
    bool lit = false;
    QString caption = QStringLiteral("Caption");
    QString Textfont = QStringLiteral("tahoma");  // "System" is the platform's default font
    Colour TextLitcolor = 0x000000;
    Colour TextOffColor = 0x000000;
    std::int32_t textsize = 12;  // pixels; 0 is the default font's size
    bool Bold = true;
    bool underline = false;
    bool Italic = false;
    std::int32_t deltay = -5;  // recomputed by every redraw
    bool highlight = false;
    std::int32_t kursor = 0;
    std::int32_t Tag = 0;

    // The settings every placed button of the program uses: lit colour
    // 0x80FF80, the system font, bold, deltay -5, caption "Caption".
    void applyPlacedDesign(std::int32_t designTextSize = 0);
    // The open behaviour: textsize = height * 4 div 7. Call after placing.
    void open();

    // Recomputes deltay and asks for a repaint of the whole face.
    void redraw();

    void setcaption(const QString& s);
    void setlit(bool b);
    void setcolor(const QString& name);  // "red" or "lime", letter case ignored
    void setkursor(std::int32_t n);
    void setheight(std::int32_t n);  // no redraw
    void tag2caption();
    void settag(std::int32_t n);
    void settagnum(std::int32_t n);

signals:
    // A mouse press on the button, in its own coordinates.
    void mouseDown(int x, int y);
    // A key press while the button has focus. `key` is the key as text, with
    // Return/Enter as "\r" (13), Escape 27 and the arrows left, right, up,
    // down as 28 to 31; `qtKey` is Qt's key code for owners that prefer it.
    void keyDown(const QString& key, int qtKey);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class QzkeyTestPeer;  // counts compositions

    // The whole face in a new off-screen picture at the widget's pixel ratio.
    QImage compose();

    int compositions_ = 0;
};
