#pragma once

#include "link/config.h"
#include "link/midisr.h"
#include "platform/appfolder.h"

#include <QString>
#include <QTemporaryDir>
#include <string>

// The module state of the protocol module and the settings store as at
// program start, with a private application folder; put back when it goes.
// A fixture derives from it, so the state is fresh before its members are
// made and restored after they and the fixture's windows are gone.
class FreshProgramState {
protected:
    FreshProgramState()
    {
        reset();
        platform::setAppFolder(folder.path());
    }
    ~FreshProgramState()
    {
        platform::setAppFolder(QString());
        reset();
    }

    QTemporaryDir folder;

private:
    static void reset()
    {
        midisr::reset();
        config::parray.fill(std::string());
    }
};
