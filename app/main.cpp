/*
 * Creates QApplication first, so the application object is destroyed before it.
 */
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qapp(argc, argv);
    auto app = korva::startup();
    return qapp.exec();
}
