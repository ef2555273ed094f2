#pragma once

#include <QRect>
#include <array>

// Grid of the track-arm panel, computed from the panel's size: an optional
// row of Arm All / Edit Off / Edit On, an optional row of the seven special
// tracks, then three rows of eight track lamps, all with 4-pixel gaps.
struct RecPanelLayout {
    static constexpr int kGap = 4;
    static constexpr int kColumns = 8;

    int rows = 0;
    int firsttrackrow = 0;
    int w = 0;  // cell width
    int h = 0;  // cell height
    QRect armAll, editOff, editOn;
    std::array<QRect, 7> areck;
    std::array<QRect, 24> qzk;

    // A panel too small for its rows gives cells of size 0, not negative.
    static RecPanelLayout compute(int width, int height, bool showarec, bool showonoff);
};
