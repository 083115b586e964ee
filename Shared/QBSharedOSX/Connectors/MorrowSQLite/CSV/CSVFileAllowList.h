#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

#include <mutex>
#include <set>
#include <string>

// The files a CSVFILE virtual table may open: those the user chose and those
// inside folders the application owns (the working copies). A database file's
// schema is outside input, so the module refuses every other path.
// Paths are kept canonical (symbolic links and ".." resolved) and compared as
// the file system's bytes.
class MORROWSQLITE_EXPORT CSVFileAllowList {
public:
    static CSVFileAllowList& sharedInstance();

    // A file the user named (open panel, drop, import).
    void allowFile(const QString& path);
    void revokeFile(const QString& path);
    // Every file below this folder, at any depth.
    void allowFolder(const QString& path);
    void revokeFolder(const QString& path);
    void clear();

    bool isAllowed(const QString& path) const;
    // The same check for a path that is already canonical, as realpath(3) gives it.
    bool isCanonicalPathAllowed(const std::string& canonicalPath) const;

    // The canonical form of a path; for a path that does not exist yet, its
    // canonical folder followed by its name.
    static std::string canonicalPath(const QString& path);

private:
    CSVFileAllowList() = default;

    mutable std::mutex m_mutex;
    std::set<std::string> m_files;
    std::set<std::string> m_folders;
};
