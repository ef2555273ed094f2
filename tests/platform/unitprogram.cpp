/*
 * Starts a child process with its two endpoint names, gathers its standard output while the event
 * loop runs, and on destruction asks it to end before killing it after five seconds.
 */
#include "unitprogram.h"

#include "waituntil.h"

#include <csignal>
#include <sys/prctl.h>

UnitProgram::UnitProgram(const QString& program, const QString& unitSource, const QString& unitDestination,
                         const QStringList& more)
{
    process_.setProgram(program);
    process_.setArguments(QStringList{"--input", unitSource, "--output", unitDestination} + more);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should this process die, the unit program goes with it.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start();
    started_ = process_.waitForStarted(10000);
}

UnitProgram::~UnitProgram()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool UnitProgram::waitForLine(const QString& line, int ms, int times)
{
    return waitUntil(
        [&] {
            // Output is added to what earlier calls read, so lines printed before this call count
            // as well.
            output_ += QString::fromUtf8(process_.readAllStandardOutput());
            return output_.split('\n').count(line) >= times;
        },
        ms);
}
