#include "ports/porterror.h"

QString portErrorText(int kind, int error)
{
    if (kind == 0)
        return QString::number(error) + QLatin1String(error == 1 ? ": Output In Use" : ": Output unknown");
    if (kind == 1)
        return QString::number(error) + QLatin1String(error == 4 ? ": Input In Use" : ": Input unknown");
    return {};
}
