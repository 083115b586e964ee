#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QString>

// Where the tabs keep what the next launch restores: the Recovery folder
// (each tab's "<identifier>.tab", the windows' state file, unsaved scripts)
// and the program's state folder (recovery copies of scripts with a file),
// both readable by the user alone.
class QBSHARED_EXPORT TabRecoveryFiles {
public:
    // The "Recovery" folder in the application's data folder (made, private
    // to the user, when missing).
    static QString recoverPathBaseDirectory();
    // Tests point it at a folder of their own.
    static void setRecoverPathBaseDirectory(const QString& path);
    // The program's own state folder ("state" in its local data folder, made
    // private to the user when missing): the recovery copies of scripts
    // with a file live there, never beside the user's file.
    static QString stateDirectory();
    // Tests point it at a folder of their own.
    static void setStateDirectory(const QString& path);
    // The recovery copy of the script at the path, in the state folder, named
    // after the file's canonical path.
    static QString recoveryCopyPathFor(const QString& filePath);
    // "<identifier>.tab" in the Recovery folder.
    static QString tabRecoveryPath(const QString& tabIdentifier);
    // Only UUIDs name tab files, so a state file cannot point elsewhere.
    static bool isValidTabIdentifier(const QString& identifier);
    // Writes atomically, readable by the user alone.
    static bool writePrivateFile(const QString& path, const QByteArray& data, QString* errorMessage = nullptr);
};
