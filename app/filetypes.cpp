/*
 * Fills the shared plain-text type; a repeated call stores equal values again.
 */
#include "app/filetypes.h"

void FileTypes::registerTypes()
{
    Type text;
    text.name = QStringLiteral("text");
    text.extensions = {};
    text.macType = QStringLiteral("TEXT");
    text.macCreator = QStringLiteral("R*ch");
    pText = text;
}
