#include "platform/textface.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests run on the offscreen platform with a real QApplication; those
// that need a window manager on X11 (xcb). They draw in the program's face.
#ifndef KORVA_QPA_PLATFORM
#define KORVA_QPA_PLATFORM "offscreen"
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", KORVA_QPA_PLATFORM);
    QApplication app(argc, argv);
    platform::useTextFace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
