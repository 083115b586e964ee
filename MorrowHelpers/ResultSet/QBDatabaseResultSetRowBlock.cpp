#include "QBDatabaseResultSetRowBlock.h"

#include <QBCore/Platform/QBDispatch.h>
#include "ResultSet/QBDatabaseResultSetRow.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// AddressSanitizer watches only what malloc hands out, so under it every
// block comes from malloc.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool mapHugeBlocks = false;
#else
constexpr bool mapHugeBlocks = true;
#endif

constexpr size_t cellAlignment = 8;
// Blocks from this size on are fresh pages of the system (malloc maps them).
constexpr size_t populatedBlockBytes = size_t(128) * 1024;
static_assert(alignof(QBDatabaseResultSetRow) <= cellAlignment);
static_assert(sizeof(QBDatabaseResultSetRow) % alignof(QBDatabaseResultSetRow) == 0);

size_t roundUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// A 2 MB-aligned anonymous mapping of the size (a multiple of 2 MB): map more,
// then unmap the unaligned ends.
unsigned char* mapAligned(size_t size)
{
    const size_t alignment = QBDatabaseResultSetRowBlock::hugeSize;
    void* raw = mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto rawStart = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = roundUp(rawStart, alignment);
    if (start > rawStart)
        munmap(raw, start - rawStart);
    const uintptr_t end = start + size;
    const uintptr_t rawEnd = rawStart + size + alignment;
    if (rawEnd > end)
        munmap(reinterpret_cast<void*>(end), rawEnd - end);
    auto* memory = reinterpret_cast<unsigned char*>(start);
    // Only advice: without huge pages the block still works, page by page.
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

// Faults the whole pages of the memory in on another thread, beside the
// fetch writing to it. Populating maps pages without writing to them, so
// memory the owner moved or freed meanwhile comes to no harm.
void populateLater(const void* memory, size_t bytes)
{
    static const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = roundUp(reinterpret_cast<uintptr_t>(memory), pageSize);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / pageSize * pageSize;
    if (end <= start)
        return;
    QBDispatch::globalQueue()->async([start, end] {
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    });
}

// Huge blocks of finished fetches, kept for the next fetch. They are handed
// to the system lazily (MADV_FREE): it takes their pages back whenever memory
// runs short, and until then a fetch reuses them without faulting.
//
// A fetch filling huge blocks, or about to, also has the next one faulted
// in ahead, on another thread, so zeroing fresh pages runs beside the fetch
// instead of inside it. Its first huge block asks for the second only when
// half full: many fetches end in it, and zeroing pages they never use would
// slow them down. Never destroyed, so blocks outliving static destruction
// still find it.
class FreeRegions {
public:
    static FreeRegions& shared()
    {
        static auto* regions = new FreeRegions;
        return *regions;
    }

    // A region faulted in ahead, else a kept one, else null. With neither
    // but one being readied, a fetch's thread waits for it a while: the
    // other thread began first, and a fresh region's pages would be faulted
    // in twice over, here and there.
    unsigned char* take()
    {
        std::unique_lock lock(m_mutex);
        if (m_ready.empty() && m_kept.empty() && m_preparing > 0 && !QBDispatch::isMainThread())
            m_readied.wait_for(lock, std::chrono::milliseconds(20),
                               [this] { return !m_ready.empty() || m_preparing == 0; });
        std::vector<unsigned char*>& from = m_ready.empty() ? m_kept : m_ready;
        if (from.empty())
            return nullptr;
        unsigned char* region = from.back();
        from.pop_back();
        return region;
    }

    // False when enough are kept already.
    bool keep(unsigned char* region)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_kept.size() >= maximumCount)
                return false;
        }
        madvise(region, QBDatabaseResultSetRowBlock::hugeSize, MADV_FREE);
        std::lock_guard lock(m_mutex);
        if (m_kept.size() >= maximumCount)
            return false;
        m_kept.push_back(region);
        return true;
    }

    // Readies regions for the next blocks, a few at a time: a fetch fills a
    // block in milliseconds, about as long as faulting one in takes.
    void prepareAhead()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_preparing >= maximumPreparing || m_ready.size() + m_preparing >= maximumReady)
                return;
            ++m_preparing;
        }
        QBDispatch::globalQueue()->async([this] { prepare(); });
    }

private:
    // 256 MB: the blocks of a few million rows.
    static constexpr size_t maximumCount = 128;
    static constexpr size_t maximumPreparing = 2;
    static constexpr size_t maximumReady = 3;

    void prepare()
    {
        unsigned char* region = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (!m_kept.empty()) {
                region = m_kept.back();
                m_kept.pop_back();
            }
        }
        try {
            if (!region)
                region = mapAligned(QBDatabaseResultSetRowBlock::hugeSize);
            // One write per page; with a huge page the first does it all.
            static const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
            for (size_t offset = 0; offset < QBDatabaseResultSetRowBlock::hugeSize; offset += pageSize)
                static_cast<volatile unsigned char*>(region)[offset] = 0;
        } catch (const std::bad_alloc&) {
            region = nullptr;
        }
        {
            std::lock_guard lock(m_mutex);
            if (region)
                m_ready.push_back(region);
            --m_preparing;
        }
        m_readied.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_readied;
    std::vector<unsigned char*> m_kept;
    std::vector<unsigned char*> m_ready;
    size_t m_preparing = 0;
};

} // namespace

QBDatabaseResultSetRowBlock::QBDatabaseResultSetRowBlock(size_t size, bool firstHuge)
{
    if (mapHugeBlocks && size >= hugeSize) {
        m_size = roundUp(size, hugeSize);
        if (m_size == hugeSize) {
            m_memory = FreeRegions::shared().take();
            if (firstHuge)
                m_readyNextAt = m_size / 2;
            else
                FreeRegions::shared().prepareAhead();
        }
        if (!m_memory)
            m_memory = mapAligned(m_size);
        m_mapped = true;
    } else {
        // The last block before the huge ones: the first of those is readied too.
        if (mapHugeBlocks && size * 4 >= hugeSize)
            FreeRegions::shared().prepareAhead();
        m_size = roundUp(size, cellAlignment);
        m_memory = static_cast<unsigned char*>(std::malloc(m_size));
        if (!m_memory)
            throw std::bad_alloc();
        // Large ones are fresh pages: faulted in beside the fetch that fills them.
        if (m_size >= populatedBlockBytes)
            populateLater(m_memory, m_size);
    }
    m_cellsStart = m_size;
}

QBDatabaseResultSetRowBlock::~QBDatabaseResultSetRowBlock()
{
    auto* rows = reinterpret_cast<QBDatabaseResultSetRow*>(m_memory);
    for (size_t index = 0; index < m_rowCount; ++index)
        rows[index].~QBDatabaseResultSetRow();
    if (m_mapped) {
        // A block whose middle went back lost its huge pages there.
        if (m_released)
            madvise(m_memory, m_size, MADV_HUGEPAGE);
        if (m_size != hugeSize || !FreeRegions::shared().keep(m_memory))
            munmap(m_memory, m_size);
    } else
        std::free(m_memory);
}

void QBDatabaseResultSetRowBlock::adviseHugePages(const void* memory, size_t bytes, size_t populateBytes)
{
    static const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
    const auto start = roundUp(reinterpret_cast<uintptr_t>(memory), pageSize);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / pageSize * pageSize;
    if (end < start + hugeSize)
        return;
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    const uintptr_t populateEnd = std::min<uintptr_t>(end, roundUp(start + std::min(populateBytes, bytes), hugeSize));
    populateLater(reinterpret_cast<const void*>(start), populateEnd - start);
}

size_t QBDatabaseResultSetRowBlock::footprint(size_t cellBytes)
{
    // Packed cells are read byte by byte: they need no alignment.
    return sizeof(QBDatabaseResultSetRow) + cellBytes;
}

bool QBDatabaseResultSetRowBlock::fits(size_t cellBytes) const
{
    return (m_rowCount * sizeof(QBDatabaseResultSetRow)) + footprint(cellBytes) <= m_cellsStart;
}

QBDatabaseResultSetRow* QBDatabaseResultSetRowBlock::placeRow(size_t cellBytes, unsigned char** cells)
{
    m_cellsStart -= cellBytes;
    *cells = m_memory + m_cellsStart;
    auto* row = new (m_memory + m_rowCount * sizeof(QBDatabaseResultSetRow)) QBDatabaseResultSetRow();
    ++m_rowCount;
    if (m_readyNextAt != 0 && m_rowCount * sizeof(QBDatabaseResultSetRow) + (m_size - m_cellsStart) >= m_readyNextAt) {
        m_readyNextAt = 0;
        FreeRegions::shared().prepareAhead();
    }
    return row;
}

bool QBDatabaseResultSetRowBlock::unusedPages(size_t* from, size_t* to) const
{
    if (!m_mapped)
        return false;
    static const auto pageSize = size_t(sysconf(_SC_PAGESIZE));
    *from = roundUp(m_rowCount * sizeof(QBDatabaseResultSetRow), pageSize);
    *to = m_cellsStart / pageSize * pageSize;
    // Small gaps are not worth splitting a huge page for.
    return *to > *from && *to - *from >= hugeSize / 8;
}

void QBDatabaseResultSetRowBlock::releaseUnused()
{
    size_t from = 0;
    size_t to = 0;
    if (!unusedPages(&from, &to))
        return;
    // Taken out of huge pages first, or the kernel would fill the gap again
    // when it collapses the block back into one.
    madvise(m_memory + from, to - from, MADV_NOHUGEPAGE);
    madvise(m_memory + from, to - from, MADV_DONTNEED);
    m_cellsStart = from;
    m_released = true;
}

void QBDatabaseResultSetRowBlock::releaseUnusedLater(std::shared_ptr<QBDatabaseResultSetRowBlock> block)
{
    size_t from = 0;
    size_t to = 0;
    if (!block || !block->unusedPages(&from, &to))
        return;
    // The job's reference keeps the block, so its destructor sees the release.
    QBDispatch::globalQueue()->async([block = std::move(block)] { block->releaseUnused(); });
}
