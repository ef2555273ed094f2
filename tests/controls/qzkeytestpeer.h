#pragma once

#include "controls/qzkey.h"

// What the lit button keeps to itself for tests.
class QzkeyTestPeer {
public:
    // How often the button composed its face.
    static int compositions(const qzkey& k) { return k.compositions_; }
};
