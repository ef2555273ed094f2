#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated unit program on the cable's unit side, started with
// --input <unitSource> --output <unitDestination> and any further
// arguments. It dies with this process; the destructor stops it.
class UnitProgram {
public:
    UnitProgram(const QString& program, const QString& unitSource, const QString& unitDestination,
                const QStringList& more = {});
    ~UnitProgram();

    UnitProgram(const UnitProgram&) = delete;
    UnitProgram& operator=(const UnitProgram&) = delete;

    bool started() const { return started_; }
    // Runs the event loop until the program has printed this line `times`
    // times since it started, or ms have passed.
    bool waitForLine(const QString& line, int ms, int times = 1);

private:
    QProcess process_;
    QString output_;
    bool started_ = false;
};
