// The application as app/main.cpp starts it, quitting after the main
// window's first paint (the start-up benchmark's child program). Its settings
// go to a folder of its own.
#include "firstpaint.h"

#include "app/mainwin.h"
#include "app/startup.h"
#include "platform/appfolder.h"
#include "platform/desktop.h"

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QTemporaryDir folder;
    platform::setAppFolder(folder.path());
    auto app = korva::startup();
    mainwin* window = mainwin::ifExists();
    if (!window)
        return 1;
    FirstPaint paint(window, [] { platform::desktop().quit(0); });
    return qapp.exec();
}
