#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's file-type set, registered at start-up. Nothing in the program
// uses it: the file dialogs make their own types.
class FileTypes {
public:
    struct Type {
        QString name;
        QStringList extensions;
        QString macType;
        QString macCreator;
    };

    // The plain-text type; empty until registered.
    static inline std::optional<Type> pText;

    static void registerTypes();
};
