#include "CSV/CSVFileAllowList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

std::string realPath(const QByteArray& path)
{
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
    if (folder.empty())
        return QFile::encodeName(absolute).toStdString();
    if (folder != "/")
        folder += '/';
    return folder + QFile::encodeName(info.fileName()).toStdString();
}

void CSVFileAllowList::allowFile(const QString& path)
{
    std::string canonical = canonicalPath(path);
    if (canonical.empty())
        return;
    std::lock_guard lock(m_mutex);
    m_files.insert(std::move(canonical));
}

void CSVFileAllowList::revokeFile(const QString& path)
{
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

void CSVFileAllowList::clear()
{
    std::lock_guard lock(m_mutex);
    m_files.clear();
    m_folders.clear();
}

bool CSVFileAllowList::isAllowed(const QString& path) const
{
    const std::string canonical = realPath(QFile::encodeName(path));
    return !canonical.empty() && isCanonicalPathAllowed(canonical);
}

bool CSVFileAllowList::isCanonicalPathAllowed(const std::string& canonicalPath) const
{
    if (canonicalPath.empty() || canonicalPath.front() != '/')
        return false;
    std::lock_guard lock(m_mutex);
    if (m_files.count(canonicalPath))
        return true;
    for (const std::string& folder : m_folders) {
        if (folder == "/")
            return true;
        if (canonicalPath.size() > folder.size() + 1 && canonicalPath.compare(0, folder.size(), folder) == 0
            && canonicalPath[folder.size()] == '/')
            return true;
    }
    return false;
}
