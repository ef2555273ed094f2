#pragma once

#include <QProxyStyle>

// The application's style with the slim insets of the selector's 92 x 16
// drop-down: a closed list's text runs from 3 pixels in up to an arrow 12
// pixels wide, 76 of the 92 pixels, where Fusion's frame and arrow leave it
// 65 and cut most of the selectors' items.
class SlimComboStyle final : public QProxyStyle {
public:
    // The one instance, made on first use; the application owns it.
    static SlimComboStyle* instance();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;

private:
    SlimComboStyle();
};
