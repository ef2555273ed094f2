#include "link/mainview.h"
#include "link/midisr.h"
#include "link/midisr_targets.h"
#include "link/qzsr.h"
#include "platform/desktop.h"
#include "platform/regularfile.h"

#include <QFileInfo>

namespace midisr {

FirmwareChoice initdownfware()
{
    sentlen = 0;
    const std::optional<QString> path = qzsr::openbinfile();
    if (!path) {
        downfw = false;
        return FirmwareChoice::cancelled;
    }
    // Only a regular file has an end that a download reaches: a named pipe
    // would freeze the program in the open, a device would end at once.
    auto file = std::make_unique<QFile>();
    const QString why = platform::openRegularFile(*file, *path);
    if (!why.isEmpty()) {
        platform::desktop().showMessage(QStringLiteral("Couldn't open the firmware file %1: %2").arg(*path, why));
        return FirmwareChoice::refused;
    }
    if (MainView* main = mainTarget()) {
        main->descClear();
        main->descAddRow(QFileInfo(*path).absoluteFilePath().toStdString());
        main->descAddRow(QFileInfo(*path).fileName().toStdString());
    }
    stream = std::move(file);
    downfw = true;
    return FirmwareChoice::chosen;
}

void binsend()
{
    if (!stream || !stream->isOpen())
        return;  // no download was ever started from this file
    ByteBuffer mb(40);
    mb.set(3, 0x04);
    mb.set(4, 0);
    MainView* main = mainTarget();
    if (stream->atEnd()) {
        stream->close();
        downfw = false;
        if (main)
            main->setKResetEnabled(true);
    } else {
        std::int32_t count = 0;
        char byte = 0;
        for (std::int32_t i = 0; i < 28 && !stream->atEnd() && stream->getChar(&byte); ++i) {
            // One place stays free after every seven bytes: byte 6 goes to index 11, byte 7 to 13.
            mb.set(5 + i + i / 7, static_cast<std::uint8_t>(byte));
            ++count;
        }
        mb.set(4, static_cast<std::uint8_t>(count));
        sentlen += count;
        if (main)
            main->setDCount(std::to_string(sentlen));
    }
    midi8bit(mb);
}

}  // namespace midisr
