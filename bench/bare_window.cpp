// The start-up benchmark's yardstick: a bare Qt Widgets window, started the
// way the application starts, that quits after its first paint.
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Windows Midi"));
    window.setFixedSize(187, 546);
    window.show();
    FirstPaint paint(&window, [] { QCoreApplication::quit(); });
    return app.exec();
}
