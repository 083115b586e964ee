/*
 * Holds written bytes until moveTo hands them to a target. writeData fills a memory buffer first
 * and changes over to a spill file for good once the limit would be passed, so the text is in one
 * place or the other, in order. moveTo then writes the buffer, or has copySpill copy the file, and
 * leaves the spool empty for new text. m_spill tells which state holds: below zero means memory.
 */
#include "Export/MorrowExportSpool.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {

// What stays in memory before the text goes to the spill file.
constexpr qsizetype kHeldBytes = 1 << 20;
// The piece a copy without the kernel's help reads at a time.
constexpr qint64 kCopyBytes = 1 << 20;

QString systemFailure(const char* what)
{
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromLocal8Bit(std::strerror(errno)));
}

// A file of no name in the folder (gone with its descriptor), or -1.
int unnamedFile(const QString& folder)
{
    if (folder.isEmpty())
        return -1;
    const QByteArray path = QFile::encodeName(folder);
    // O_TMPFILE takes the folder's path, not a file's, and the file it opens has no entry there to
    // remove later.
    const int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    // A file system without unnamed files: a named one, removed at once.
    QByteArray name = path + "/.morrow-export-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(name.constData());
    return named;
}

} // namespace

MorrowExportSpool::MorrowExportSpool(const QIODevice* target)
{
    if (const auto* file = qobject_cast<const QFileDevice*>(target); file && !file->fileName().isEmpty())
        m_folder = QFileInfo(file->fileName()).absolutePath();
    // Unbuffered, so each write reaches writeData directly and moveTo need not flush this device
    // first.
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

MorrowExportSpool::~MorrowExportSpool()
{
    releaseSpill();
}

void MorrowExportSpool::releaseSpill()
{
    if (m_spill < 0)
        return;
    // Closing the last descriptor frees the file's pages, tens of ms for a
    // large table: nobody waits for that.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Background)->async([spill = m_spill] { ::close(spill); });
    m_spill = -1;
    m_spilled = 0;
}

qint64 MorrowExportSpool::readData(char*, qint64)
{
    return -1;
}

qint64 MorrowExportSpool::writeData(const char* data, qint64 size)
{
    // The limit is 1048576 bytes: 1000000 held and 48576 more stay in memory, one byte more opens
    // the file. A single larger write goes to the file directly.
    if (m_spill < 0 && m_held.size() + size <= kHeldBytes) {
        m_held.append(data, size);
        return size;
    }
    if (m_spill < 0) {
        if (!openSpill())
            return -1;
        // The held bytes must go in before the new ones to keep the order; the exchange also frees
        // their memory.
        const QByteArray held = std::exchange(m_held, QByteArray());
        if (!writeSpill(held.constData(), held.size()))
            return -1;
    }
    return writeSpill(data, size) ? size : -1;
}

bool MorrowExportSpool::openSpill()
{
    // The target's folder comes first because a copy within one file system is where the kernel
    // can best help; the temporary folder serves when that fails or there is no folder.
    m_spill = unnamedFile(m_folder);
    if (m_spill < 0)
        m_spill = unnamedFile(QDir::tempPath());
    if (m_spill < 0)
        setErrorString(systemFailure("The rows could not be held in a temporary file"));
    return m_spill >= 0;
}

bool MorrowExportSpool::writeSpill(const char* data, qint64 size)
{
    // A write may take fewer bytes than asked, so the rest is offered again. m_spilled grows with
    // each part, as copySpill uses it as the file's length.
    while (size > 0) {
        const ssize_t written = ::write(m_spill, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            setErrorString(systemFailure("The rows could not be held in a temporary file"));
            return false;
        }
        data += written;
        size -= written;
        m_spilled += written;
    }
    return true;
}

// The held text is given up whether or not the move succeeds, so a failed move cannot be repeated.
bool MorrowExportSpool::moveTo(QIODevice* target, QString* failure)
{
    const auto fail = [&](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    if (m_spill < 0) {
        const QByteArray held = std::exchange(m_held, QByteArray());
        if (!held.isEmpty() && target->write(held) != held.size())
            return fail(target->errorString());
        return true;
    }
    const bool copied = copySpill(target, failure);
    releaseSpill();
    return copied;
}

bool MorrowExportSpool::copySpill(QIODevice* target, QString* failure)
{
    const auto fail = [&](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    loff_t from = 0;
    // Into a file the kernel copies page to page, the text never read back
    // into this process.
    auto* file = qobject_cast<QFileDevice*>(target);
    // The kernel copy needs a real descriptor with a position. It refuses files opened for
    // appending, and Qt's buffered text must be flushed first or it would land after the rows.
    if (file && !file->isSequential() && file->handle() >= 0 && !(file->openMode() & QIODevice::Append)
        && file->flush()) {
        loff_t to = file->pos();
        int copyError = 0;
        while (from < m_spilled && copyError == 0) {
            // Both offsets are passed by pointer, so the call advances them and leaves the
            // descriptors' own positions alone. An interrupted call changes neither and is simply
            // repeated.
            const ssize_t copied = ::copy_file_range(m_spill, &from, file->handle(), &to, size_t(m_spilled - from), 0);
            if (copied < 0 && errno != EINTR)
                copyError = errno;
            else if (copied == 0)
                copyError = EINVAL;
        }
        // Qt does not know of the bytes the kernel wrote, so its position is moved past them.
        // After a partial copy this is also where the loop below goes on.
        if (!file->seek(to))
            return fail(file->errorString());
        if (from == m_spilled)
            return true;
        // The seek may have changed errno, which systemFailure reads.
        errno = copyError;
        // These errors mean that the kernel cannot copy between these files, so the plain loop
        // takes over from the offset reached. Others, such as a full disk, end the move.
        if (copyError != EXDEV && copyError != EINVAL && copyError != ENOSYS && copyError != EOPNOTSUPP && copyError != EBADF)
            return fail(systemFailure("The rows could not be written"));
    }
    const std::unique_ptr<char[]> piece(new char[kCopyBytes]);
    while (from < m_spilled) {
        // pread takes its own offset, as the descriptor's position still stands at the end of what
        // was written.
        const ssize_t read = ::pread(m_spill, piece.get(), size_t(std::min(kCopyBytes, m_spilled - from)), from);
        if (read < 0 && errno == EINTR)
            continue;
        if (read == 0)
            return fail(QStringLiteral("The held rows could not be read back: the temporary file ended early"));
        if (read < 0)
            return fail(systemFailure("The held rows could not be read back"));
        if (target->write(piece.get(), read) != read)
            return fail(target->errorString());
        from += read;
    }
    return true;
}
