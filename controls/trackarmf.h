#pragma once

#include "platform/implicitinstance.h"

#include <QWidget>

class recpanel;

// The window "TrackArm Cmds": hosts one track-arm panel. Made hidden on first
// reference; closing it deletes it, so the next reference makes a new one.
class trackarmf : public QWidget {
    Q_OBJECT

public:
    static trackarmf& instance() { return platform::ImplicitInstance<trackarmf>::instance(); }
    static bool exists() { return platform::ImplicitInstance<trackarmf>::exists(); }

    explicit trackarmf(QWidget* parent = nullptr);

    recpanel* recpanel1 = nullptr;
};
