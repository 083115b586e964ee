#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

#include <map>
#include <mutex>
#include <set>
#include <string>

// The files a CSVFILE virtual table may open: those the user chose, those
// inside folders granted whole, and the copies the application made for one
// database, which only that database may open. A database file's schema is
// outside input, so the module refuses every other path.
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
    // Files directly in this folder open only for the database that made
    // them, as "<file>.owner" beside each names it (recordOwner); a file
    // without one (made before owners were recorded) opens as before.
    void allowOwnedFilesIn(const QString& folder);
    // Writes "<copy>.owner" naming the database file that made the copy.
    static bool recordOwner(const QString& copyPath, const QString& databasePath);
    static QString ownerFilePath(const QString& copyPath);
    // A working copy stands for the user's file (the owner it records).
    void setDatabaseAlias(const QString& workingPath, const QString& databasePath);
    void clear();

    bool isAllowed(const QString& path, const QString& databasePath = QString()) const;
    // The same check for a path that is already canonical, as realpath(3)
    // gives it, opened for the database file named (empty: none).
    bool isCanonicalPathAllowed(const std::string& canonicalPath, const std::string& databasePath = {}) const;

    // The canonical form of a path; for a path that does not exist yet, its
    // canonical folder followed by its name.
    static std::string canonicalPath(const QString& path);

private:
    CSVFileAllowList() = default;

    bool isOwnedBy(const std::string& canonicalPath, const std::string& databasePath) const;

    mutable std::mutex m_mutex;
    std::set<std::string> m_files;
    std::set<std::string> m_folders;
    std::set<std::string> m_ownedFolders;
    // Canonical working copy to canonical user's file.
    std::map<std::string, std::string> m_aliases;
};
