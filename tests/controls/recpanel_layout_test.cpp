/*
 * Checks the grid arithmetic on plain numbers: eight columns and three to five rows, four pixels
 * apart, share out the panel size by integer division.
 */
#include "controls/recpanellayout.h"

#include <gtest/gtest.h>

TEST(RecPanelLayout, theGridFollowsThePanelSizeAndItsOptionalRows)
{
    struct Case {
        int width, height;
        bool showarec, showonoff;
        int rows, h, w, specialTop, firstTrackTop;
    };
    // Width 220 gives (220 - 7 * 4) / 8 = 24. Height 116 gives (116 - 4 * 4) / 5 = 20 with five
    // rows and (116 - 3 * 4) / 4 = 26 with four. A hidden row takes no space, so the rows below it
    // start higher.
    const Case cases[] = {
        {220, 116, true, true, 5, 20, 24, 24, 48},
        {220, 116, true, false, 4, 26, 24, 0, 30},
        {220, 116, false, true, 4, 26, 24, 30, 30},
        {220, 116, false, false, 3, 36, 24, 0, 0},
        {300, 116, true, true, 5, 20, 34, 24, 48},
        {352, 133, true, true, 5, 23, 40, 27, 54},
        // Too small for its gaps: cells shrink to nothing.
        {20, 10, true, true, 5, 0, 0, 4, 8},
    };
    for (const Case& c : cases) {
        const auto l = RecPanelLayout::compute(c.width, c.height, c.showarec, c.showonoff);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " arec " << c.showarec << " onoff " << c.showonoff);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.h, c.h);
        EXPECT_EQ(l.w, c.w);
        EXPECT_EQ(l.areck[0], QRect(0, c.specialTop, c.w, c.h));
        EXPECT_EQ(l.areck[6], QRect(6 * (c.w + 4), c.specialTop, c.w, c.h));
        EXPECT_EQ(l.qzk[0], QRect(0, c.firstTrackTop, c.w, c.h));
        EXPECT_EQ(l.qzk[23], QRect(7 * (c.w + 4), c.firstTrackTop + 2 * (c.h + 4), c.w, c.h));
        EXPECT_EQ(l.armAll, QRect(0, 0, 2 * c.w + 4, c.h));
        EXPECT_EQ(l.editOff.left(), 3 * (c.w + 4));
        EXPECT_EQ(l.editOn.left(), 6 * (c.w + 4));
    }
}
