/*
 * Wraps SQLite's default VFS so that a database file can be read as it stood at a chosen moment
 * while it goes on being written. Before a page of such a copy is first overwritten or cut off,
 * its old bytes are appended to a file beside it; opening that file as a database pieces the old
 * content together from the kept pages and the copy's untouched ones. Connections of the process
 * share one state per copy. restart sets the moment to now; armFollow before a commit, then
 * confirmFollow or dropFollow after it, moves it forward or leaves it.
 */
#include "SQLitePageBase.h"

#include <QBCore/Platform/QBError.h>

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File controls of this VFS's own, far above SQLite's.
constexpr int controlRestart = 0x4d420001;
constexpr int controlArm = 0x4d420002;
constexpr int controlDisarm = 0x4d420003;
constexpr int controlOwnFile = 0x4d420005;

// The base's file: a header (its mark, the size of a page and the copy's
// size at the base's moment), then one entry per page: a tag, the page's
// number, a checksum of its bytes, and the bytes. A torn last entry (a
// write cut short) fails its checksum and is not read.
constexpr char pageBaseMark[16] = {'M', 'o', 'r', 'r', 'o', 'w', ' ', 'p', 'a', 'g', 'e', ' ', 'b', 'a', 's', 'e'};
// The mark takes bytes 0 to 15, the page size 4 bytes at 16, the copy's size 8 bytes at 24; bytes
// 20 to 23 stay zero. begin writes this layout and pageBaseLoad reads it, so the two change
// together.
constexpr qint64 pageBaseHeaderSize = 32;
constexpr quint32 pageBaseEntryTag = 0x4d504231;
// Tag at 0, page number at 4, checksum at 8, page bytes at 16. With pages of 4096 bytes an entry
// takes 4112, so the first one starts at 32 and the second at 4144.
constexpr qint64 pageBaseEntryHeaderSize = 16;

// The page's number goes into the starting value, so intact bytes under a damaged page number fail
// the check as well.
quint64 pageBaseChecksum(quint32 page, const char* bytes, qint64 size)
{
    quint64 hash = 14695981039346656037ull ^ page;
    for (qint64 i = 0; i < size; ++i) {
        // Through quint8, so that a byte above 127 hashes alike whether char is signed or not; the
        // result is stored on disk.
        hash ^= quint8(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Lowest byte first whatever the machine's own order: 4096 in four bytes becomes 00 10 00 00.
// pageBaseNumber is its inverse.
void pageBasePut(char* at, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = char((value >> (8 * i)) & 0xff);
}

quint64 pageBaseNumber(const char* at, int bytes)
{
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint64(quint8(at[i])) << (8 * i);
    return value;
}

// Loops because pwrite may take fewer bytes than asked: if 4096 of 4112 are written, the next turn
// writes the other 16 at offset + 4096. A result of 0 counts as failure, or the loop might not
// end.
bool pageBaseWrite(int fd, const char* bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, bytes, size_t(size), offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
        offset += written;
    }
    return true;
}

// All or nothing: reaching the end of the file before size bytes are read gives false, though part
// of the buffer may be filled by then.
bool pageBaseRead(int fd, char* bytes, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t read = ::pread(fd, bytes, size_t(size), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        bytes += read;
        size -= read;
        offset += read;
    }
    return true;
}

// Makes a rename in the file's folder durable; syncing the file alone does not cover its name. A
// path without a slash syncs the current folder.
bool pageBaseSyncFolder(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : QByteArray(".");
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// One generation of a base: its file, the copy's size at its moment, and
// where each page it holds lies in its file.
struct PageBaseGeneration {
    int fd = -1;
    // The copy's size in bytes at the generation's moment, not the size of this file. Pages from
    // here on did not exist then and are not kept.
    qint64 size = 0;
    // Where the next entry goes. It moves on only after an entry is written whole, so a
    // half-written one is overwritten by the next attempt.
    qint64 end = pageBaseHeaderSize;
    // Page number, counted from 0, to the offset of the page's bytes; the entry's header lies 16
    // bytes before that.
    QHash<quint32, qint64> pages;
    // Entries or the header were written since the last fdatasync.
    bool unsynced = false;

    PageBaseGeneration() = default;
    PageBaseGeneration(const PageBaseGeneration&) = delete;
    PageBaseGeneration& operator=(const PageBaseGeneration&) = delete;
    PageBaseGeneration(PageBaseGeneration&& other) noexcept { *this = std::move(other); }
    // Takes the descriptor over and leaves -1 behind, so that one object alone closes it. The old
    // descriptor is closed first; for a base just replaced by rename, that lets the system free
    // the old file.
    PageBaseGeneration& operator=(PageBaseGeneration&& other) noexcept
    {
        if (this != &other) {
            close();
            fd = std::exchange(other.fd, -1);
            size = other.size;
            end = other.end;
            pages = std::move(other.pages);
            unsynced = other.unsynced;
        }
        return *this;
    }
    ~PageBaseGeneration() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        // The offsets mean nothing without the file they point into.
        pages.clear();
    }
};

// Names a file by what it is rather than by its path, so two paths to one copy (a link, a relative
// path) reach the same state.
struct PageBaseFileKey {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const PageBaseFileKey&) const = default;
};

size_t qHash(const PageBaseFileKey& key, size_t seed = 0)
{
    // The second hash gets another seed; with the same one, a device and an inode of equal value
    // would cancel out to 0.
    return ::qHash(key.device, seed) ^ ::qHash(key.inode, seed * 31 + 7);
}

// Uses stat and not open: closing any descriptor of a file drops the POSIX locks this process
// holds on it, and SQLite's locks on the copy are of that kind. Empty when the file is missing.
std::optional<PageBaseFileKey> pageBaseKeyOf(const char* path)
{
    struct stat info = {};
    if (!path || ::stat(path, &info) != 0)
        return std::nullopt;
    return PageBaseFileKey{quint64(info.st_dev), quint64(info.st_ino)};
}

sqlite3_vfs* pageBaseOwnVfs();

// A copy with a base of pages, shared by every connection of the process
// that has the copy or its base open.
struct PageBaseState {
    // Guards the members below. keepBefore, sync, begin and settle expect the caller to hold it;
    // readBase takes it itself, so it must not be called with the lock held.
    std::mutex mutex;
    QByteArray copyName;
    // The copy's page size in bytes; the unit in which pages are kept and numbered.
    qint64 unit = 4096;
    PageBaseGeneration current;
    // The next base while a write-back's commit is settled; failed when it
    // could not be made.
    std::optional<PageBaseGeneration> next;
    bool nextFailed = false;
    // A rollback journal left by a write cut short is played back into the
    // copy: those writes put back pages as they were, and keep nothing.
    bool recovering = false;
    // The base's file took its name since the folder was last synced.
    bool folderUnsynced = false;
    // The copy read through SQLite's own VFS for the base's pages it does
    // not hold; opened when a base is first read.
    sqlite3_file* reader = nullptr;

    // The base's file, and the next base's while it is made.
    QByteArray baseName() const { return copyName + QByteArray("-base"); }
    QByteArray nextName() const { return copyName + QByteArray("-base-next"); }

    ~PageBaseState()
    {
        // The reader was opened by calling the VFS directly, so no SQLite connection closes it;
        // both the file and its memory are released here.
        if (reader) {
            if (reader->pMethods)
                reader->pMethods->xClose(reader);
            sqlite3_free(reader);
        }
    }

    // Keeps the pages of [offset, offset + amount) as they are before the
    // copy overwrites them, in each generation that lacks them; read through
    // the copy's own file.
    int keepBefore(sqlite3_file* copy, qint64 offset, qint64 amount)
    {
        // A negative amount comes from a truncation that ends beyond what the generations hold;
        // there is nothing to keep.
        if (recovering || amount <= 0)
            return SQLITE_OK;
        QByteArray entry;
        // Between a write-back's commit and its confirmation both generations fill up, since
        // either may turn out to be the base: the next one if confirmed, the current one if
        // dropped.
        for (PageBaseGeneration* generation : {&current, next ? &*next : nullptr}) {
            if (!generation || generation->fd < 0)
                continue;
            // Clips to the generation's size. With pages of 4096 and a size of 12288, a write of
            // 8192 bytes at 8192 has last = 12288: page 2 is kept, and page 3, added after the
            // moment, is not.
            const qint64 last = qMin(offset + amount, generation->size);
            for (qint64 page = offset / unit; page * unit < last; ++page) {
                // The first copy of a page is the one from the generation's moment; a later one
                // would hold newer bytes.
                if (generation->pages.contains(quint32(page)))
                    continue;
                if (entry.size() != pageBaseEntryHeaderSize + unit)
                    entry.resize(pageBaseEntryHeaderSize + unit);
                char* bytes = entry.data() + pageBaseEntryHeaderSize;
                const int rc = copy->pMethods->xRead(copy, bytes, int(unit), page * unit);
                // A short read is a page at the end of the file; SQLite's xRead fills the rest
                // with zeros, so the entry is still a whole page.
                if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
                    return rc;
                pageBasePut(entry.data(), pageBaseEntryTag, 4);
                pageBasePut(entry.data() + 4, quint32(page), 4);
                pageBasePut(entry.data() + 8, pageBaseChecksum(quint32(page), bytes, unit), 8);
                if (!pageBaseWrite(generation->fd, entry.constData(), entry.size(), generation->end)) {
                    // Without the old page the current base would be wrong for good, so the error
                    // goes back to SQLite and the copy is not overwritten.
                    if (generation == &current)
                        return SQLITE_IOERR_WRITE;
                    // The next base is lost, not the write: the base stays as it was.
                    nextFailed = true;
                    // With the descriptor at -1 the outer checks skip this generation from now on.
                    // The inner loop still runs over the remaining pages, and their writes fail
                    // the same way.
                    generation->close();
                    continue;
                }
                // Recorded after the write has succeeded: readBase trusts this map and would
                // otherwise read an entry that is not there.
                generation->pages.insert(quint32(page), generation->end + pageBaseEntryHeaderSize);
                generation->end += entry.size();
                generation->unsynced = true;
            }
        }
        return SQLITE_OK;
    }

    // Called ahead of the copy's own sync. The order matters: once SQLite has synced the copy it
    // ends its rollback journal, and from then on the kept pages are the one place that still has
    // the old bytes.
    int sync()
    {
        // The folder comes first, so the copy's new content does not become durable while the name
        // still leads to the older base on disk.
        if (folderUnsynced) {
            if (!pageBaseSyncFolder(copyName))
                return SQLITE_IOERR_DIR_FSYNC;
            folderUnsynced = false;
        }
        for (PageBaseGeneration* generation : {&current, next ? &*next : nullptr}) {
            if (!generation || generation->fd < 0 || !generation->unsynced)
                continue;
            if (::fdatasync(generation->fd) != 0) {
                if (generation == &current)
                    return SQLITE_IOERR_FSYNC;
                // Losing the next base does not fail the copy's sync; confirmFollow reports it
                // later.
                nextFailed = true;
                generation->close();
                continue;
            }
            generation->unsynced = false;
        }
        return SQLITE_OK;
    }

    // A new generation from the copy's size now, in a new file of the next base.
    std::optional<PageBaseGeneration> begin(qint64 size)
    {
        const QByteArray path = nextName();
        PageBaseGeneration generation;
        generation.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (generation.fd < 0)
            return std::nullopt;
        generation.size = size;
        char header[pageBaseHeaderSize] = {};
        std::memcpy(header, pageBaseMark, sizeof pageBaseMark);
        pageBasePut(header + 16, quint64(unit), 4);
        pageBasePut(header + 24, quint64(size), 8);
        if (!pageBaseWrite(generation.fd, header, pageBaseHeaderSize, 0)) {
            ::unlink(path.constData());
            // The descriptor is closed by the generation's destructor on this return.
            return std::nullopt;
        }
        generation.unsynced = true;
        return generation;
    }

    // A generation made aside becomes the base: durable, then renamed over it.
    bool settle(PageBaseGeneration&& generation)
    {
        const QByteArray path = nextName();
        const QByteArray basePath = baseName();
        // Data first, name second: renamed before its data is durable, the base could be an empty
        // or partial file after a crash. The open descriptor stays valid through the rename.
        if (generation.fd < 0 || ::fdatasync(generation.fd) != 0 || ::rename(path.constData(), basePath.constData()) != 0) {
            ::unlink(path.constData());
            return false;
        }
        generation.unsynced = false;
        // The new name is made durable before any later write of the copy
        // is (at its next sync): until then a crash finds the base before.
        folderUnsynced = true;
        current = std::move(generation);
        return true;
    }

    // Fills the buffer piece by piece, taking each page from the base's file if kept and from the
    // copy if not. The lock spans the whole call, so no connection here can keep and then
    // overwrite a page between the lookup and the read of the copy.
    int readBase(char* bytes, qint64 amount, qint64 offset)
    {
        std::lock_guard lock(mutex);
        if (!reader && !openReader())
            return SQLITE_IOERR_READ;
        const qint64 size = current.size;
        qint64 done = 0;
        while (done < amount) {
            const qint64 at = offset + done;
            if (at >= size) {
                // SQLite's rule for a short read: the missing part must be zeros.
                std::memset(bytes + done, 0, size_t(amount - done));
                return SQLITE_IOERR_SHORT_READ;
            }
            const qint64 page = at / unit;
            const qint64 within = at - page * unit;
            // Stops at the end of the page, of the request or of the base, whichever is first.
            // With pages of 4096 and a size of 12288, reading 100 bytes at 12200 takes 88 from
            // page 2; the next turn is at the end and zeroes the other 12.
            const qint64 step = qMin(amount - done, qMin(unit - within, size - at));
            if (const auto kept = current.pages.constFind(quint32(page)); kept != current.pages.cend()) {
                if (!pageBaseRead(current.fd, bytes + done, step, *kept + within))
                    return SQLITE_IOERR_READ;
            } else {
                const int rc = reader->pMethods->xRead(reader, bytes + done, int(step), at);
                // A page below the base's size that was not kept has to be in the copy, because
                // copyTruncate keeps pages before cutting them. Running short here is therefore an
                // error and must not pass for the end of the database.
                if (rc != SQLITE_OK)
                    return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_IOERR_READ : rc;
            }
            done += step;
        }
        return SQLITE_OK;
    }

    // Opens through SQLite's VFS rather than with plain open, since that VFS defers closing a
    // descriptor while the process has locks on the file; a bare close would drop them.
    bool openReader()
    {
        sqlite3_vfs* own = pageBaseOwnVfs();
        auto* file = static_cast<sqlite3_file*>(sqlite3_malloc(own->szOsFile));
        if (!file)
            return false;
        std::memset(file, 0, size_t(own->szOsFile));
        int flags = 0;
        if (own->xOpen(own, copyName.constData(), file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) != SQLITE_OK) {
            // A VFS may set the methods even when the open fails, and then expects xClose.
            if (file->pMethods)
                file->pMethods->xClose(file);
            sqlite3_free(file);
            return false;
        }
        reader = file;
        return true;
    }
};

// Whether a rollback journal beside the copy would be played back: a
// journal that still begins with its mark.
bool pageBaseHotJournal(const QByteArray& copyName)
{
    static constexpr unsigned char journalMark[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const int fd = ::open(QByteArray(copyName + "-journal").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char bytes[8] = {};
    // A journal that is missing, shorter than 8 bytes or has its start zeroed belongs to a
    // finished transaction; SQLite leaves the last two kinds behind when it truncates or persists
    // its journal.
    const bool hot = ::pread(fd, bytes, sizeof bytes, 0) == ssize_t(sizeof bytes) && std::memcmp(bytes, journalMark, 8) == 0;
    ::close(fd);
    return hot;
}

// A base's file read back: its header and each whole entry.
std::shared_ptr<PageBaseState> pageBaseLoad(const QByteArray& copyName, bool copyClosed)
{
    const QByteArray basePath = copyName + QByteArray("-base");
    // Opened for writing too, because new entries are appended through this same descriptor.
    const int fd = ::open(basePath.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    char header[pageBaseHeaderSize] = {};
    if (!pageBaseRead(fd, header, pageBaseHeaderSize, 0) || std::memcmp(header, pageBaseMark, sizeof pageBaseMark) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto state = std::make_shared<PageBaseState>();
    state->copyName = copyName;
    state->unit = qint64(pageBaseNumber(header + 16, 4));
    // Checked before the unit sizes a buffer and divides offsets; a damaged header could hold 0
    // here.
    if (state->unit < 512 || state->unit > 65536) {
        ::close(fd);
        return nullptr;
    }
    // The state owns the descriptor from here on; the returns above had to close it themselves.
    state->current.fd = fd;
    state->current.size = qint64(pageBaseNumber(header + 24, 8));
    struct stat info = {};
    const qint64 fileSize = ::fstat(fd, &info) == 0 ? qint64(info.st_size) : 0;
    QByteArray entry(pageBaseEntryHeaderSize + state->unit, Qt::Uninitialized);
    qint64 at = pageBaseHeaderSize;
    // Stops at the first entry that does not check out, since nothing after it can be located with
    // certainty. A file of 4244 bytes with pages of 4096 holds one whole entry (32 + 4112 = 4144)
    // and 100 bytes of a torn one.
    while (at + entry.size() <= fileSize && pageBaseRead(fd, entry.data(), entry.size(), at)) {
        const quint32 page = quint32(pageBaseNumber(entry.constData() + 4, 4));
        if (pageBaseNumber(entry.constData(), 4) != pageBaseEntryTag
            || pageBaseNumber(entry.constData() + 8, 8) != pageBaseChecksum(page, entry.constData() + pageBaseEntryHeaderSize, state->unit))
            break;
        // If a page appears twice the earlier entry wins, as it holds the older bytes.
        if (!state->current.pages.contains(page))
            state->current.pages.insert(page, at + pageBaseEntryHeaderSize);
        at += entry.size();
    }
    // New entries overwrite a torn tail from here.
    state->current.end = at;
    // A journal beside a copy some connection here has open is its write
    // under way, not one to play back.
    state->recovering = copyClosed && pageBaseHotJournal(copyName);
    return state;
}

// The copies with bases of pages, by file. A copy's entry stays until it
// is discarded; its count of changes lets each open file tell whether the
// state it holds is still the copy's.
struct PageBaseRegistry {
    // Not held together with a state's mutex anywhere here, so the two cannot deadlock; keep it
    // that way. Where both are needed, the state is taken out of the map first and this lock
    // released.
    std::mutex mutex;
    QHash<PageBaseFileKey, std::shared_ptr<PageBaseState>> states;
    // How many of this process's connections have each copy open.
    QHash<PageBaseFileKey, int> openCopies;
    // Starts at 1 while a file's seen starts at 0, so a file that was not given a state on opening
    // looks it up at its first use.
    std::atomic<quint64> changes{1};
};

PageBaseRegistry& pageBaseRegistry()
{
    // Not destroyed at exit, so a database closed while other statics are being torn down still
    // finds it.
    static auto* shared = new PageBaseRegistry;
    return *shared;
}

// The copy's state: the registry's, else one read from a base beside it.
std::shared_ptr<PageBaseState> pageBaseStateOf(const PageBaseFileKey& key, const QByteArray& copyName, bool load)
{
    PageBaseRegistry& r = pageBaseRegistry();
    std::lock_guard lock(r.mutex);
    if (const auto found = r.states.constFind(key); found != r.states.cend()) {
        // Under another name the file was moved (its base with it), or the
        // name of a removed copy went to another file: read from here on.
        if ((*found)->copyName == copyName)
            return *found;
        r.states.erase(found);
        r.changes.fetch_add(1);
    }
    // Callers pass false when no base lies beside the copy, which spares the attempt to read one.
    if (!load)
        return nullptr;
    // A connection is counted after this call, in pageBaseOpen, so the first one to open the copy
    // finds 0 here and a journal left by an earlier run is recognized.
    std::shared_ptr<PageBaseState> state = pageBaseLoad(copyName, r.openCopies.value(key) == 0);
    if (state) {
        r.states.insert(key, state);
        r.changes.fetch_add(1);
    }
    return state;
}

// A main database opened through this VFS: SQLite's own file behind it.
struct PageBaseCopy {
    // Must stay the first member: SQLite sees the object as an sqlite3_file, and the casts between
    // the two rely on the same address.
    sqlite3_file file;
    // Points into the same block of memory, behind this object; it is not freed separately.
    sqlite3_file* own = nullptr;
    PageBaseFileKey key;
    QByteArray name;
    std::shared_ptr<PageBaseState> state;
    quint64 seen = 0;
    // The highest level granted since the last unlock, as SQLite numbers them; copyUnlock compares
    // with it to tell a real release.
    int lock = SQLITE_LOCK_NONE;
    // The next base begins once this connection's transaction ends.
    bool armed = false;
    // Counted among the copy's open connections.
    bool counted = false;

    // The state to use for this operation, or null if the copy has no base. The counter avoids the
    // registry's lock on every write: after a restart or discard elsewhere it differs from seen,
    // and the state is looked up anew. The pointer stays good until the next call, through the
    // shared pointer held here.
    PageBaseState* current()
    {
        PageBaseRegistry& r = pageBaseRegistry();
        const quint64 now = r.changes.load();
        if (seen != now) {
            std::lock_guard lock(r.mutex);
            state = r.states.value(key);
            // The value read before the lock is stored: if another change came in between, the
            // next call merely looks again.
            seen = now;
        }
        return state.get();
    }
};

// The base of a copy, opened as a database of its own: read-only.
struct PageBaseFile {
    sqlite3_file file;
    std::shared_ptr<PageBaseState> state;
};

PageBaseCopy* pageBaseCopyFile(sqlite3_file* file)
{
    return reinterpret_cast<PageBaseCopy*>(file);
}

// SQLite owns the memory and frees it without running destructors, so the object's members are
// released by hand, after the file behind it is closed.
int copyClose(sqlite3_file* file)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    const int rc = copy->own->pMethods ? copy->own->pMethods->xClose(copy->own) : SQLITE_OK;
    if (copy->counted) {
        PageBaseRegistry& r = pageBaseRegistry();
        std::lock_guard lock(r.mutex);
        if (--r.openCopies[copy->key] <= 0)
            r.openCopies.remove(copy->key);
    }
    copy->~PageBaseCopy();
    return rc;
}

int copyRead(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xRead(own, bytes, amount, offset);
}

// Old bytes first, then the new. If they cannot be kept the write is refused, and the statement
// fails instead of the base. The write itself may run after the lock is released: readers of the
// base now find these pages in its file.
int copyWrite(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    if (PageBaseState* state = copy->current()) {
        std::lock_guard lock(state->mutex);
        const int rc = state->keepBefore(copy->own, offset, amount);
        if (rc != SQLITE_OK)
            return rc;
    }
    return copy->own->pMethods->xWrite(copy->own, bytes, amount, offset);
}

// Cutting pages off loses them as surely as overwriting. With pages of 4096, truncating to 8192
// under a base of 20480 keeps pages 2, 3 and 4.
int copyTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    if (PageBaseState* state = copy->current()) {
        std::lock_guard lock(state->mutex);
        // Up to the larger of both generations; keepBefore clips the range to each one's own size.
        const qint64 largest = qMax(state->current.size, state->next ? state->next->size : 0);
        const int rc = state->keepBefore(copy->own, size, largest - size);
        if (rc != SQLITE_OK)
            return rc;
    }
    return copy->own->pMethods->xTruncate(copy->own, size);
}

int copySync(sqlite3_file* file, int flags)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    if (PageBaseState* state = copy->current()) {
        std::lock_guard lock(state->mutex);
        const int rc = state->sync();
        if (rc != SQLITE_OK)
            return rc;
    }
    return copy->own->pMethods->xSync(copy->own, flags);
}

int copyFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xFileSize(own, size);
}

int copyLock(sqlite3_file* file, int level)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    const int rc = copy->own->pMethods->xLock(copy->own, level);
    // A request for a level already held succeeds without lowering anything, hence the maximum.
    if (rc == SQLITE_OK)
        copy->lock = qMax(copy->lock, level);
    return rc;
}

int copyUnlock(sqlite3_file* file, int level)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    // A drop from exclusive (4) to shared (1) at a transaction's end enters here; a call that
    // repeats the present level does not.
    if (level < copy->lock) {
        PageBaseState* state = copy->current();
        if (state && copy->armed) {
            // Still holding the lock: no other connection has written since this one's commit.
            copy->armed = false;
            std::lock_guard lock(state->mutex);
            sqlite3_int64 size = 0;
            std::optional<PageBaseGeneration> next;
            if (copy->own->pMethods->xFileSize(copy->own, &size) == SQLITE_OK)
                next = state->begin(size);
            state->next = std::move(next);
            // Remembered, so that confirmFollow fails instead of taking the absence of a next base
            // for success.
            state->nextFailed = !state->next;
        }
        // Read and written under the state's lock, as every other connection
        // of the copy reads it: the playback ends once no journal is left.
        if (state) {
            std::lock_guard lock(state->mutex);
            if (state->recovering && !pageBaseHotJournal(state->copyName))
                state->recovering = false;
        }
    }
    const int rc = copy->own->pMethods->xUnlock(copy->own, level);
    if (rc == SQLITE_OK)
        copy->lock = level;
    return rc;
}

int copyCheckReservedLock(sqlite3_file* file, int* out)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xCheckReservedLock(own, out);
}

QBError pageBaseError(int code, const QString& description)
{
    return QBError::withDescription(SQLitePageBase::errorDomain, code, description);
}

// The copy's header: whether it is in rollback-journal mode, and its page size.
bool pageBaseRollbackHeader(sqlite3_file* own, qint64* pageSize)
{
    unsigned char header[20] = {};
    if (own->pMethods->xRead(own, header, sizeof header, 0) != SQLITE_OK)
        return false;
    // Stored high byte first: 0x10 0x00 is 4096. 65536 does not fit in two bytes and is written as
    // 1.
    const qint64 size = qint64(header[16]) << 8 | header[17];
    *pageSize = size == 1 ? 65536 : size;
    return header[18] == 1 && header[19] == 1 && *pageSize >= 512;
}

// Makes the copy's present content the base. The new base is on disk under its name before the
// registry shows the state, so other connections do not start keeping pages for one that failed.
int pageBaseRestart(PageBaseCopy* copy, QBError* error)
{
    qint64 pageSize = 0;
    sqlite3_int64 size = 0;
    if (!pageBaseRollbackHeader(copy->own, &pageSize)) {
        QBSetError(error, pageBaseError(SQLITE_ERROR, QStringLiteral("The working copy is not in rollback-journal mode.")));
        return SQLITE_ERROR;
    }
    if (copy->own->pMethods->xFileSize(copy->own, &size) != SQLITE_OK) {
        QBSetError(error, pageBaseError(SQLITE_IOERR, QStringLiteral("The working copy’s size could not be read.")));
        return SQLITE_IOERR;
    }
    PageBaseRegistry& r = pageBaseRegistry();
    std::shared_ptr<PageBaseState> state;
    {
        std::lock_guard lock(r.mutex);
        state = r.states.value(copy->key);
        if (!state) {
            state = std::make_shared<PageBaseState>();
            state->copyName = copy->name;
        }
    }
    {
        std::lock_guard lock(state->mutex);
        state->unit = pageSize;
        // Drops a follow still under way; begin is about to truncate the file of the same name.
        state->next.reset();
        std::optional<PageBaseGeneration> fresh = state->begin(size);
        if (!fresh || !state->settle(std::move(*fresh))) {
            const int code = errno;
            QBSetError(error, pageBaseError(SQLITE_IOERR, QStringLiteral("The working copy’s base could not be written: %1")
                                                              .arg(QString::fromLocal8Bit(std::strerror(code)))));
            return SQLITE_IOERR;
        }
        state->recovering = false;
        // What was left of a whole base's own files.
        for (const char* suffix : {"-base-journal", "-base-wal", "-base-shm"})
            ::unlink(QByteArray(copy->name + suffix).constData());
    }
    {
        std::lock_guard lock(r.mutex);
        r.states.insert(copy->key, state);
        // Tells the copy's other open connections to look up the state before their next write.
        r.changes.fetch_add(1);
    }
    return SQLITE_OK;
}

int copyFileControl(sqlite3_file* file, int op, void* argument)
{
    PageBaseCopy* copy = pageBaseCopyFile(file);
    switch (op) {
    case controlRestart:
        return pageBaseRestart(copy, static_cast<QBError*>(argument));
    case controlArm: {
        PageBaseState* state = copy->current();
        qint64 pageSize = 0;
        // Answers as an unknown control would, which armFollow turns into false: without a base,
        // or in WAL mode, there is nothing to follow.
        if (!state || !pageBaseRollbackHeader(copy->own, &pageSize))
            return SQLITE_NOTFOUND;
        copy->armed = true;
        return SQLITE_OK;
    }
    case controlDisarm:
        copy->armed = false;
        return SQLITE_OK;
    case controlOwnFile:
        *static_cast<sqlite3_file**>(argument) = copy->own;
        return SQLITE_OK;
    case SQLITE_FCNTL_VFSNAME: {
        const int rc = copy->own->pMethods->xFileControl(copy->own, op, argument);
        // %z frees the inner VFS's string after copying it, so "unix" becomes "morrow/unix"
        // without a leak.
        if (rc == SQLITE_OK)
            *static_cast<char**>(argument) = sqlite3_mprintf("morrow/%z", *static_cast<char**>(argument));
        return rc;
    }
    default:
        return copy->own->pMethods->xFileControl(copy->own, op, argument);
    }
}

// From here to copyUnfetch calls go straight to SQLite's file; they change no page of the copy
// through this object.
int copySectorSize(sqlite3_file* file)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xSectorSize(own);
}

int copyDeviceCharacteristics(sqlite3_file* file)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xDeviceCharacteristics(own);
}

int copyShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xShmMap(own, region, size, extend, mapped);
}

int copyShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xShmLock(own, offset, count, flags);
}

void copyShmBarrier(sqlite3_file* file)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    own->pMethods->xShmBarrier(own);
}

int copyShmUnmap(sqlite3_file* file, int deleteFlag)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xShmUnmap(own, deleteFlag);
}

int copyFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    // Pages read through a mapping would skip nothing here, but the copy's
    // own writes always come through xWrite: a mapping is only read.
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xFetch(own, offset, amount, pointer);
}

int copyUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    sqlite3_file* own = pageBaseCopyFile(file)->own;
    return own->pMethods->xUnfetch(own, offset, pointer);
}

// One table per version of SQLite's own, so a method it lacks is lacking here.
const sqlite3_io_methods* pageBaseCopyMethods(int version)
{
    static const sqlite3_io_methods tables[3] = {
        {1, copyClose, copyRead, copyWrite, copyTruncate, copySync, copyFileSize, copyLock, copyUnlock, copyCheckReservedLock,
         copyFileControl, copySectorSize, copyDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {2, copyClose, copyRead, copyWrite, copyTruncate, copySync, copyFileSize, copyLock, copyUnlock, copyCheckReservedLock,
         copyFileControl, copySectorSize, copyDeviceCharacteristics, copyShmMap, copyShmLock, copyShmBarrier, copyShmUnmap, nullptr,
         nullptr},
        {3, copyClose, copyRead, copyWrite, copyTruncate, copySync, copyFileSize, copyLock, copyUnlock, copyCheckReservedLock,
         copyFileControl, copySectorSize, copyDeviceCharacteristics, copyShmMap, copyShmLock, copyShmBarrier, copyShmUnmap, copyFetch,
         copyUnfetch},
    };
    return &tables[qBound(1, version, 3) - 1];
}

PageBaseFile* pageBaseBaseFile(sqlite3_file* file)
{
    return reinterpret_cast<PageBaseFile*>(file);
}

// Gives up this file's share of the state; the copy and the base's descriptor stay open for the
// others.
int baseClose(sqlite3_file* file)
{
    pageBaseBaseFile(file)->~PageBaseFile();
    return SQLITE_OK;
}

int baseRead(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset)
{
    return pageBaseBaseFile(file)->state->readBase(static_cast<char*>(bytes), amount, offset);
}

int baseWrite(sqlite3_file*, const void*, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int baseTruncate(sqlite3_file*, sqlite3_int64)
{
    return SQLITE_READONLY;
}

int baseSync(sqlite3_file*, int)
{
    return SQLITE_OK;
}

// The size of the database the base stands for, not of its file: with two kept pages of 4096 the
// file has 8256 bytes, while this may say 12288.
int baseFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    PageBaseState* state = pageBaseBaseFile(file)->state.get();
    std::lock_guard lock(state->mutex);
    *size = state->current.size;
    return SQLITE_OK;
}

// Serves as both lock and unlock. The base takes no writes through this file, and the state's
// mutex guards each single read.
int baseLock(sqlite3_file*, int)
{
    return SQLITE_OK;
}

int baseCheckReservedLock(sqlite3_file*, int* out)
{
    *out = 0;
    return SQLITE_OK;
}

int baseFileControl(sqlite3_file*, int op, void* argument)
{
    if (op == SQLITE_FCNTL_VFSNAME) {
        *static_cast<char**>(argument) = sqlite3_mprintf("morrow-base");
        return SQLITE_OK;
    }
    return SQLITE_NOTFOUND;
}

int baseSectorSize(sqlite3_file*)
{
    return 4096;
}

int baseDeviceCharacteristics(sqlite3_file*)
{
    return 0;
}

// Version 1, without shared memory or mapping: the base's pages lie scattered over two files, so
// they have to come through xRead.
const sqlite3_io_methods pageBaseFileMethods = {1,        baseClose,     baseRead,    baseWrite,       baseTruncate,          baseSync,
                                        baseFileSize, baseLock,  baseLock,    baseCheckReservedLock, baseFileControl,
                                        baseSectorSize, baseDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int pageBaseOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    // Journals, temporary files and the like are SQLite's alone. They use the memory and the
    // methods of its own VFS, so none of the functions above is called for them.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return own->xOpen(own, name, file, flags, outFlags);
    const QByteArray path(name);
    // The name is not enough: an ordinary database whose name ends in "-base" lacks the mark and
    // is opened below like any other.
    if (path.endsWith("-base") && SQLitePageBase::isPageBase(QFile::decodeName(path))) {
        // Cuts off "-base", five characters: "a.db-base" leads to "a.db".
        const QByteArray copyName = path.chopped(5);
        const std::optional<PageBaseFileKey> key = pageBaseKeyOf(copyName.constData());
        std::shared_ptr<PageBaseState> state = key ? pageBaseStateOf(*key, copyName, true) : nullptr;
        // The base cannot be read alone; if the copy is gone, the pages never kept are gone with
        // it.
        if (!state)
            return SQLITE_CANTOPEN;
        bool recovering = false;
        {
            std::lock_guard lock(state->mutex);
            recovering = state->recovering;
        }
        // The copy's pages are read as the copy's own file holds them: a
        // write a crash cut short is played back first, by a read of the
        // copy through SQLite.
        if (recovering) {
            // Done with no lock held: opening the copy takes the registry's mutex, and the
            // playback's writes and unlock take the state's. The query makes SQLite read the file,
            // which is what plays the journal back; sqlite3_open_v2 alone reads nothing.
            sqlite3* copy = nullptr;
            if (sqlite3_open_v2(copyName.constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                sqlite3_exec(copy, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
            // Needed after a failed open too, since SQLite usually hands out a handle even then;
            // null is accepted.
            sqlite3_close_v2(copy);
            std::lock_guard lock(state->mutex);
            // copyUnlock clears the flag once the journal is gone. If it is still set the copy may
            // hold half a transaction, and the base is refused.
            if (state->recovering)
                return SQLITE_CANTOPEN;
        }
        auto* base = new (file) PageBaseFile{{&pageBaseFileMethods}, std::move(state)};
        (void)base;
        if (outFlags)
            *outFlags = flags;
        return SQLITE_OK;
    }
    // Built in the memory SQLite reserved, szOsFile bytes as set in install.
    auto* copy = new (file) PageBaseCopy;
    copy->file.pMethods = nullptr;
    // SQLite's file follows at the next multiple of 16, so its alignment holds: a size of 100
    // would put it at 112. install computes the room with the same formula.
    copy->own = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ((sizeof(PageBaseCopy) + 15) & ~size_t(15)));
    // The name is passed on as the same pointer, not as the copy in path: SQLite keeps the URI's
    // parameters behind its terminating zero.
    const int rc = own->xOpen(own, name, copy->own, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes a file whose open failed only through its methods.
        if (copy->own->pMethods)
            copy->own->pMethods->xClose(copy->own);
        copy->~PageBaseCopy();
        std::memset(file, 0, sizeof(sqlite3_file));
        return rc;
    }
    copy->file.pMethods = pageBaseCopyMethods(copy->own->pMethods->iVersion);
    copy->name = path;
    // Taken after the open, as a copy created just now has no inode before. Without a key the file
    // works as a plain pass-through.
    if (const std::optional<PageBaseFileKey> key = pageBaseKeyOf(name)) {
        copy->key = *key;
        // A base left beside the copy by an earlier run is read back.
        copy->state = pageBaseStateOf(*key, path, QFile::exists(QFile::decodeName(path + "-base")));
        PageBaseRegistry& r = pageBaseRegistry();
        copy->seen = r.changes.load();
        std::lock_guard lock(r.mutex);
        ++r.openCopies[*key];
        copy->counted = true;
    }
    return SQLITE_OK;
}

// This and the calls below hand SQLite's VFS its own pointer, not this one's, because it finds its
// private data there.
int pageBaseDelete(sqlite3_vfs* vfs, const char* name, int syncFolder)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xDelete(own, name, syncFolder);
}

int pageBaseAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xAccess(own, name, flags, out);
}

int pageBaseFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xFullPathname(own, name, size, out);
}

void* pageBaseDlOpen(sqlite3_vfs* vfs, const char* name)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xDlOpen(own, name);
}

void pageBaseDlError(sqlite3_vfs* vfs, int size, char* message)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    own->xDlError(own, size, message);
}

void (*pageBaseDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xDlSym(own, handle, symbol);
}

void pageBaseDlClose(sqlite3_vfs* vfs, void* handle)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    own->xDlClose(own, handle);
}

int pageBaseRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xRandomness(own, size, out);
}

int pageBaseSleep(sqlite3_vfs* vfs, int microseconds)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xSleep(own, microseconds);
}

int pageBaseCurrentTime(sqlite3_vfs* vfs, double* now)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xCurrentTime(own, now);
}

int pageBaseGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    // The method is optional in a VFS, so it may be null.
    return own->xGetLastError ? own->xGetLastError(own, size, out) : 0;
}

int pageBaseCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xCurrentTimeInt64(own, now);
}

// This and the two after it exist from version 3 of the VFS structure on, which install checks
// before registering.
int pageBaseSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xSetSystemCall(own, name, call);
}

sqlite3_syscall_ptr pageBaseGetSystemCall(sqlite3_vfs* vfs, const char* name)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xGetSystemCall(own, name);
}

const char* pageBaseNextSystemCall(sqlite3_vfs* vfs, const char* name)
{
    sqlite3_vfs* own = static_cast<sqlite3_vfs*>(vfs->pAppData);
    return own->xNextSystemCall(own, name);
}

sqlite3_vfs* pageBaseOwnVfs()
{
    // Has to run first before install registers "morrow" as the default, and does so there. Asked
    // later, it would find this VFS itself, and each open would call itself without end.
    static sqlite3_vfs* own = sqlite3_vfs_find(nullptr);
    return own;
}

// SQLite hands a control it does not know to the database's file. One opened through another VFS
// normally answers SQLITE_NOTFOUND, so restart and armFollow fail on it rather than misbehave.
int pageBaseControl(sqlite3* db, const char* schema, int op, void* argument)
{
    return sqlite3_file_control(db, schema, op, argument);
}

// The state of a copy by its name, as the registry holds it.
std::shared_ptr<PageBaseState> pageBaseStateNamed(const QString& copyPath)
{
    const QByteArray name = QFile::encodeName(copyPath);
    const std::optional<PageBaseFileKey> key = pageBaseKeyOf(name.constData());
    if (!key)
        return nullptr;
    PageBaseRegistry& r = pageBaseRegistry();
    std::lock_guard lock(r.mutex);
    return r.states.value(*key);
}

} // namespace

void SQLitePageBase::install()
{
    // Later calls do nothing. Connections opened before the first call keep the VFS they have.
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* own = pageBaseOwnVfs();
        // Nothing is registered then: databases open as usual and restart reports failure.
        if (!own || own->iVersion < 3)
            return;
        // Static because SQLite keeps the pointer for as long as the VFS is registered.
        static sqlite3_vfs vfs = {3,
                                  int(((sizeof(PageBaseCopy) + 15) & ~size_t(15)) + size_t(own->szOsFile)),
                                  own->mxPathname,
                                  nullptr,
                                  "morrow",
                                  own,
                                  pageBaseOpen,
                                  pageBaseDelete,
                                  pageBaseAccess,
                                  pageBaseFullPathname,
                                  pageBaseDlOpen,
                                  pageBaseDlError,
                                  pageBaseDlSym,
                                  pageBaseDlClose,
                                  pageBaseRandomness,
                                  pageBaseSleep,
                                  pageBaseCurrentTime,
                                  pageBaseGetLastError,
                                  pageBaseCurrentTimeInt64,
                                  pageBaseSetSystemCall,
                                  pageBaseGetSystemCall,
                                  pageBaseNextSystemCall};
        // Both kinds of file are built in the same reserved room, which is measured for the
        // copy's.
        static_assert(sizeof(PageBaseFile) <= sizeof(PageBaseCopy));
        // The 1 makes it the default, so connections that name no VFS go through it, as does the
        // one that plays a journal back.
        sqlite3_vfs_register(&vfs, 1);
    });
}

// The suffix has to agree with PageBaseState::baseName and with the ending pageBaseOpen looks for.
QString SQLitePageBase::basePath(const QString& copyPath)
{
    return copyPath + QStringLiteral("-base");
}

QString SQLitePageBase::nextBasePath(const QString& copyPath)
{
    return copyPath + QStringLiteral("-base-next");
}

// False also for a file that is missing, unreadable or shorter than the mark.
bool SQLitePageBase::isPageBase(const QString& basePath)
{
    const int fd = ::open(QFile::encodeName(basePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char mark[sizeof pageBaseMark] = {};
    const bool is = pageBaseRead(fd, mark, sizeof mark, 0) && std::memcmp(mark, pageBaseMark, sizeof mark) == 0;
    ::close(fd);
    return is;
}

bool SQLitePageBase::restart(sqlite3* db, const char* schema, QBError* error)
{
    QBError failure;
    const int rc = pageBaseControl(db, schema, controlRestart, &failure);
    if (rc == SQLITE_OK)
        return true;
    // The error stays null when the control never reached pageBaseRestart, for instance on a
    // database of another VFS.
    QBSetError(error, failure.isNull() ? pageBaseError(rc, QStringLiteral("The working copy’s base could not be written."))
                                       : failure);
    return false;
}

// Call it inside the transaction that is to be followed: the next drop of this connection's lock,
// whichever it is, begins the next base.
bool SQLitePageBase::armFollow(sqlite3* db, const char* schema)
{
    return pageBaseControl(db, schema, controlArm, nullptr) == SQLITE_OK;
}

bool SQLitePageBase::confirmFollow(const QString& copyPath, QBError* error)
{
    const std::shared_ptr<PageBaseState> state = pageBaseStateNamed(copyPath);
    bool settled = false;
    if (state) {
        std::lock_guard lock(state->mutex);
        // Taken out whatever the outcome, so a second confirmation without a new armFollow fails.
        // It also fails while the armed transaction has not ended. In either case the current base
        // stays and goes on keeping pages.
        std::optional<PageBaseGeneration> next = std::exchange(state->next, std::nullopt);
        const bool failed = std::exchange(state->nextFailed, false);
        settled = !failed && next && state->settle(std::move(*next));
    }
    if (!settled)
        QBSetError(error, pageBaseError(SQLITE_IOERR, QStringLiteral("The working copy’s base could not take the written changes.")));
    return settled;
}

void SQLitePageBase::dropFollow(sqlite3* db, const char* schema, const QString& copyPath)
{
    // Disarmed first, or the connection's next unlock would begin a next base after all.
    pageBaseControl(db, schema, controlDisarm, nullptr);
    if (const std::shared_ptr<PageBaseState> state = pageBaseStateNamed(copyPath)) {
        std::lock_guard lock(state->mutex);
        if (state->next || state->nextFailed)
            ::unlink(state->nextName().constData());
        state->next.reset();
        state->nextFailed = false;
    }
}

// Forgets the state so that open connections stop keeping pages. Call it while the copy still
// exists, since its key comes from the file. The base's file is left on disk, and a later open of
// the copy reads it back if it is still there.
void SQLitePageBase::discard(const QString& copyPath)
{
    const std::optional<PageBaseFileKey> key = pageBaseKeyOf(QFile::encodeName(copyPath).constData());
    if (!key)
        return;
    PageBaseRegistry& r = pageBaseRegistry();
    std::lock_guard lock(r.mutex);
    if (r.states.remove(*key) > 0)
        r.changes.fetch_add(1);
}

// For callers that need SQLite's real file: on a copy the usual file pointer would be this VFS's
// wrapper. A database of another VFS does not know the control and gives its file pointer
// directly. Null when neither works.
sqlite3_file* SQLitePageBase::ownFile(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (pageBaseControl(db, schema, controlOwnFile, &file) == SQLITE_OK && file)
        return file;
    file = nullptr;
    return sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK ? file : nullptr;
}
