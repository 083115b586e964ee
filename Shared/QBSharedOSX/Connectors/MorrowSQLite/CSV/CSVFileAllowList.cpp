/*
 * Decides whether a file may be opened, by comparing its canonical path with sets of granted
 * files, granted folders and folders of owned copies. Grants and checks must reduce a path to the
 * same form, so both resolve it through realpath before touching the sets. One mutex guards the
 * sets and the alias map, and the public checks end in isCanonicalPathAllowed, which takes it.
 * Ownership is kept on disk beside each copy, while the grants live only in memory.
 */
#include "CSV/CSVFileAllowList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

namespace {

std::string realPath(const QByteArray& path)
{
    // With a null second argument realpath allocates the result, which has to be freed here. It
    // fails for a path that does not exist, and that becomes an empty string.
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return {};
    std::string result(resolved);
    std::free(resolved);
    return result;
}

} // namespace

CSVFileAllowList& CSVFileAllowList::sharedInstance()
{
    static CSVFileAllowList instance;
    return instance;
}

std::string CSVFileAllowList::canonicalPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::string resolved = realPath(QFile::encodeName(absolute));
    if (!resolved.empty())
        return resolved;
    // Not there yet (a copy about to be written): resolve the folder instead.
    const QFileInfo info(absolute);
    std::string folder = realPath(QFile::encodeName(info.absolutePath()));
    // With no folder to resolve either, the cleaned absolute path is used as it is.
    if (folder.empty())
        return QFile::encodeName(absolute).toStdString();
    // The root already ends in a slash: "/" and "a.csv" give "/a.csv", while "/data" needs one
    // added to give "/data/a.csv".
    if (folder != "/")
        folder += '/';
    return folder + QFile::encodeName(info.fileName()).toStdString();
}

void CSVFileAllowList::allowFile(const QString& path)
{
    std::string canonical = canonicalPath(path);
    if (canonical.empty())
        return;
    // Taken after the path is resolved, so the lock is not held during file system calls.
    std::lock_guard lock(m_mutex);
    m_files.insert(std::move(canonical));
}

void CSVFileAllowList::revokeFile(const QString& path)
{
    // An empty path gives an empty string, which is never inserted, so the erase does nothing.
    const std::string canonical = canonicalPath(path);
    std::lock_guard lock(m_mutex);
    m_files.erase(canonical);
}

void CSVFileAllowList::allowFolder(const QString& path)
{
    std::string canonical = canonicalPath(path);
    if (canonical.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_folders.insert(std::move(canonical));
}

void CSVFileAllowList::revokeFolder(const QString& path)
{
    const std::string canonical = canonicalPath(path);
    std::lock_guard lock(m_mutex);
    m_folders.erase(canonical);
}

void CSVFileAllowList::allowOwnedFilesIn(const QString& folder)
{
    std::string canonical = canonicalPath(folder);
    if (canonical.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_ownedFolders.insert(std::move(canonical));
}

QString CSVFileAllowList::ownerFilePath(const QString& copyPath)
{
    return copyPath + QStringLiteral(".owner");
}

bool CSVFileAllowList::recordOwner(const QString& copyPath, const QString& databasePath)
{
    // Aliases are not consulted here. The check compares the record with the alias target, so a
    // caller with a working copy has to pass the user's own file.
    const std::string owner = canonicalPath(databasePath);
    QSaveFile file(ownerFilePath(copyPath));
    if (owner.empty() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(owner.data(), qint64(owner.size()));
    // QSaveFile puts the new record in place only on commit, so a failed write leaves an earlier
    // record whole.
    return file.commit();
}

void CSVFileAllowList::setDatabaseAlias(const QString& workingPath, const QString& databasePath)
{
    std::string working = canonicalPath(workingPath);
    std::string database = canonicalPath(databasePath);
    if (working.empty() || database.empty() || working == database)
        return;
    std::lock_guard lock(m_mutex);
    m_aliases[std::move(working)] = std::move(database);
}

void CSVFileAllowList::clear()
{
    std::lock_guard lock(m_mutex);
    m_files.clear();
    m_folders.clear();
    m_ownedFolders.clear();
    m_aliases.clear();
}

bool CSVFileAllowList::isAllowed(const QString& path, const QString& databasePath) const
{
    // Uses realPath rather than canonicalPath, so a file that does not exist is refused.
    const std::string canonical = realPath(QFile::encodeName(path));
    return !canonical.empty() && isCanonicalPathAllowed(canonical, canonicalPath(databasePath));
}

bool CSVFileAllowList::isOwnedBy(const std::string& canonicalPath, const std::string& databasePath) const
{
    // Called with the lock held.
    const std::size_t slash = canonicalPath.rfind('/');
    if (slash == std::string::npos)
        return false;
    // Only the direct parent counts: "/c/x.csv" looks up "/c", and "/c/d/x.csv" looks up "/c/d". A
    // slash at position 0 means the file lies in the root.
    const std::string folder = slash == 0 ? std::string("/") : canonicalPath.substr(0, slash);
    static const std::string ownerSuffix = ".owner";
    const bool isRecord = canonicalPath.size() >= ownerSuffix.size()
                          && canonicalPath.compare(canonicalPath.size() - ownerSuffix.size(), ownerSuffix.size(), ownerSuffix) == 0;
    // The owner records themselves are not copies and never open by this rule.
    if (isRecord || !m_ownedFolders.count(folder))
        return false;
    QFile file(ownerFilePath(QFile::decodeName(QByteArray::fromStdString(canonicalPath))));
    // A copy from before owners were recorded keeps opening: its table must not break.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray owner = file.read(4096);
    const auto alias = m_aliases.find(databasePath);
    // An alias is followed one step: with "/tmp/w.db" mapped to "/home/a.db", the record must hold
    // "/home/a.db". The bytes must match exactly, so even a trailing line feed in the record would
    // refuse the copy.
    const std::string& identity = alias == m_aliases.end() ? databasePath : alias->second;
    return !identity.empty() && !owner.isEmpty() && owner.toStdString() == identity;
}

bool CSVFileAllowList::isCanonicalPathAllowed(const std::string& canonicalPath, const std::string& databasePath) const
{
    if (canonicalPath.empty() || canonicalPath.front() != '/')
        return false;
    std::lock_guard lock(m_mutex);
    if (m_files.count(canonicalPath))
        return true;
    // The mutex is not recursive and is already held, so isOwnedBy must not lock it again.
    if (isOwnedBy(canonicalPath, databasePath))
        return true;
    for (const std::string& folder : m_folders) {
        // The root needs its own case, because the test below looks for a slash after the folder's
        // name and "/" already ends in one.
        if (folder == "/")
            return true;
        // The slash keeps names that merely share a prefix apart: "/data" admits "/data/a.csv" but
        // not "/database.csv". The size test requires a name after the slash and keeps the index
        // in range.
        if (canonicalPath.size() > folder.size() + 1 && canonicalPath.compare(0, folder.size(), folder) == 0
            && canonicalPath[folder.size()] == '/')
            return true;
    }
    return false;
}
