/*
 * Divides the panel into equal cells and derives every key's rectangle from the cell size and the
 * two row switches. Integer division leaves spare pixels at the right and bottom.
 */
#include "controls/recpanellayout.h"

#include <algorithm>

RecPanelLayout RecPanelLayout::compute(int width, int height, bool showarec, bool showonoff)
{
    RecPanelLayout l;
    l.rows = 3 + (showarec ? 1 : 0) + (showonoff ? 1 : 0);
    l.firsttrackrow = (showarec ? 1 : 0) + (showonoff ? 1 : 0);
    // With both optional rows, 352 by 133 gives w = (352 - 28) / 8 = 40 and h = (133 - 16) / 5 =
    // 23.
    l.h = std::max(0, (height - (l.rows - 1) * kGap) / l.rows);
    l.w = std::max(0, (width - (kColumns - 1) * kGap) / kColumns);

    const int dx = l.w + kGap;
    const int dy = l.h + kGap;
    const int wide = 2 * l.w + kGap;
    l.armAll = QRect(0, 0, wide, l.h);
    l.editOff = QRect(3 * dx, 0, wide, l.h);
    l.editOn = QRect(6 * dx, 0, wide, l.h);

    const int specialTop = showonoff ? dy : 0;
    for (int i = 0; i < static_cast<int>(l.areck.size()); ++i)
        l.areck[i] = QRect(i * dx, specialTop, l.w, l.h);
    // Track lamp 10 lands in column 2, one row below firsttrackrow.
    for (int i = 0; i < static_cast<int>(l.qzk.size()); ++i)
        l.qzk[i] = QRect((i % kColumns) * dx, (l.firsttrackrow + i / kColumns) * dy, l.w, l.h);
    return l;
}
