#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

// Files this process holds open, told apart by device and inode. On Linux
// closing any descriptor of a file ends every POSIX lock the process holds
// on it, so a file that SQLite (or anything else here) keeps open must not
// be read, loaded or replaced by another part of the program: the callers
// ask here first and refuse it. Nothing here opens the files it compares.
class MORROWHELPERS_EXPORT MorrowHeldFiles {
public:
    MorrowHeldFiles() = delete;

    // Whether a descriptor of this process refers to the file at the path
    // (links followed); false for a path that names no file.
    static bool isHeldOpen(const QString& path);
    // Whether the two paths name the same file (device and inode); false
    // when either names none.
    static bool isSameFile(const QString& path, const QString& otherPath);
    // The words of a refusal: "“name” is open in this program as a database …".
    static QString refusalText(const QString& path);
};
