#include "controls/slimcombostyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyleOptionComboBox>

namespace {

constexpr int kArrowWidth = 12;
// The label is drawn one pixel inside the edit field, so text starts at 3.
constexpr int kTextInset = 2;

}  // namespace

SlimComboStyle::SlimComboStyle() : QProxyStyle(QApplication::style()->name())
{
    setParent(qApp);
}

SlimComboStyle* SlimComboStyle::instance()
{
    static QPointer<SlimComboStyle> style;
    if (!style)
        style = new SlimComboStyle;
    return style;
}

QRect SlimComboStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                     const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control != CC_ComboBox || !box || box->editable)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    switch (sub) {
    case SC_ComboBoxArrow:
        return visualRect(option->direction, r, QRect(r.right() - kArrowWidth + 1, r.top(), kArrowWidth, r.height()));
    case SC_ComboBoxEditField:
        return visualRect(option->direction, r, r.adjusted(kTextInset, 1, -kArrowWidth, -1));
    default: return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}
