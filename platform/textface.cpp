/*
 * Copies the application's current font and changes only its family, so size and weight carry over
 * as they were.
 */
#include "platform/textface.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace platform {

void useTextFace()
{
    const QString family = QStringLiteral("Liberation Sans");
    if (!QFontDatabase::hasFamily(family))
        return;
    QFont f = QApplication::font();
    f.setFamily(family);
    QApplication::setFont(f);
}

}  // namespace platform
