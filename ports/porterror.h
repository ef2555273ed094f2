#pragma once

#include <QString>

// The text of a port error box: the error number, then ": Output In Use"
// (number 1) or ": Output unknown" for kind 0, ": Input In Use" (number 4) or
// ": Input unknown" for kind 1; empty for any other kind.
QString portErrorText(int kind, int error);
