/*
 * Looks for a file among the process's own descriptors by calling stat on the entries of
 * /proc/self/fd and comparing each result with that of the wanted path. The comparison of two
 * paths uses the same identity helper. A path that cannot be resolved matches nothing.
 */
#include "MorrowHeldFiles.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// Leaves the output untouched on failure, so callers read it only after a true result; the &&
// chains below keep that order.
bool identityOf(const QByteArray& path, FileIdentity* identity)
{
    struct stat info = {};
    // stat(2) follows the link of a /proc descriptor without opening anything.
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return false;
    identity->device = info.st_dev;
    identity->inode = info.st_ino;
    return true;
}

} // namespace

bool MorrowHeldFiles::isHeldOpen(const QString& path)
{
    FileIdentity wanted;
    if (!identityOf(QFile::encodeName(path), &wanted))
        return false;
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool held = false;
    // Opening the listing adds a descriptor of its own. It is skipped, or a question about that
    // very directory would be answered true on every call.
    const int listing = ::dirfd(descriptors);
    while (const dirent* entry = ::readdir(descriptors)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray number(entry->d_name);
        if (number.toInt() == listing)
            continue;
        FileIdentity found;
        if (identityOf(QByteArrayLiteral("/proc/self/fd/") + number, &found) && found.device == wanted.device
            && found.inode == wanted.inode) {
            held = true;
            break;
        }
    }
    ::closedir(descriptors);
    return held;
}

bool MorrowHeldFiles::isSameFile(const QString& path, const QString& otherPath)
{
    FileIdentity one;
    FileIdentity other;
    return identityOf(QFile::encodeName(path), &one) && identityOf(QFile::encodeName(otherPath), &other)
           && one.device == other.device && one.inode == other.inode;
}

QString MorrowHeldFiles::refusalText(const QString& path)
{
    // Shows the last part of the path only: “/data/shop.sqlite” appears as “shop.sqlite”.
    return QStringLiteral("“%1” is open in this program (a database it holds, or one of its companion files). Reading "
                          "or replacing it from elsewhere in the program would release the database’s locks, and "
                          "another program could then damage it. Choose another file.")
        .arg(QFileInfo(path).fileName());
}
