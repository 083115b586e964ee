#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QString>

class QBError;

// Where the tabs keep what the next launch restores: the Recovery folder
// (each tab's "<identifier>.tab", the windows' state file, unsaved scripts)
// and the program's state folder (recovery copies of scripts with a file),
// both readable by the user alone.
class QBSHARED_EXPORT TabRecoveryFiles {
public:
    // The "Recovery" folder in the application's data folder (made, private
    // to the user, when missing). Empty, with the reason, when a link, a
    // file or another user's folder is in its place.
    static QString recoverPathBaseDirectory(QBError* error = nullptr);
    // Tests point it at a folder of their own.
    static void setRecoverPathBaseDirectory(const QString& path);
    // The program's own state folder ("state" in its local data folder, made
    // private to the user when missing): the recovery copies of scripts
    // with a file live there, never beside the user's file. Empty, with the
    // reason, when it cannot be made safe, as for the Recovery folder.
    static QString stateDirectory(QBError* error = nullptr);
    // Tests point it at a folder of their own.
    static void setStateDirectory(const QString& path);
    // The recovery copy of the script at the path, in the state folder, named
    // after the file's canonical path; empty without a usable folder.
    static QString recoveryCopyPathFor(const QString& filePath, QBError* error = nullptr);
    // The file that keeps the text of a document's query tab between launches,
    // in the state folder, named after the key (the document's description);
    // empty without a usable folder.
    static QString queryTextPathFor(const QString& key, QBError* error = nullptr);
    // "<identifier>.tab" in the Recovery folder; empty without a usable folder.
    static QString tabRecoveryPath(const QString& tabIdentifier);
    // Only UUIDs name tab files, so a state file cannot point elsewhere.
    static bool isValidTabIdentifier(const QString& identifier);
    // Writes atomically, readable by the user alone; an empty path fails.
    static bool writePrivateFile(const QString& path, const QByteArray& data, QString* errorMessage = nullptr);
};
