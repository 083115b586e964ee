// Memory that QBDatabaseResultSetRowBatch places rows in; private to the library.
#pragma once

#include <cstddef>
#include <memory>

class QBDatabaseResultSetRow;

// One block of a fetch's rows: row objects from the front, their cells from
// the back. The rows' shared pointers keep it alive; the last one destroys
// every row placed in it, then the memory.
//
// Fetches of millions of rows first touch hundreds of megabytes, and on a
// virtual machine each 4 KB page fault costs microseconds. Blocks of the
// huge size are therefore their own 2 MB-aligned mappings advised for
// transparent huge pages: one fault per 2 MB. When the last row goes, a few
// of them are kept, lazily freed, for the next fetch; the rest are unmapped,
// so a finished fetch leaves no heap behind.
class QBDatabaseResultSetRowBlock final {
public:
    static constexpr size_t hugeSize = size_t(2) * 1024 * 1024;

    // Throws std::bad_alloc when no memory is left. firstHuge: the fetch's
    // first block of the huge size, which it may end in.
    explicit QBDatabaseResultSetRowBlock(size_t size, bool firstHuge = false);
    ~QBDatabaseResultSetRowBlock();
    QBDatabaseResultSetRowBlock(const QBDatabaseResultSetRowBlock&) = delete;
    QBDatabaseResultSetRowBlock& operator=(const QBDatabaseResultSetRowBlock&) = delete;

    // Asks for huge pages in the whole pages of memory not touched yet (a
    // large buffer of row pointers, say), and has the first populateBytes of
    // them faulted in on another thread; ignored where the system has neither.
    static void adviseHugePages(const void* memory, size_t bytes, size_t populateBytes = size_t(-1));

    // The room a row with the given cell bytes takes in a block.
    static size_t footprint(size_t cellBytes);
    size_t size() const { return m_size; }
    bool fits(size_t cellBytes) const;
    // An empty row placed in the block, and where its cells go (cellBytes of them).
    QBDatabaseResultSetRow* placeRow(size_t cellBytes, unsigned char** cells);
    // Hands the pages no row uses back to the system; no row is placed after it.
    void releaseUnused();
    // The same for a filled block, on another thread: the system calls take
    // longer than the rest of a small fetch's end, and the block's rows are
    // read meanwhile (the gap holds none of them).
    static void releaseUnusedLater(std::shared_ptr<QBDatabaseResultSetRowBlock> block);

private:
    // The whole pages between the row objects and the cells, when worth releasing.
    bool unusedPages(size_t* from, size_t* to) const;

    unsigned char* m_memory = nullptr;
    size_t m_size = 0;
    // Front: row objects; back: cells, from m_cellsStart on.
    size_t m_rowCount = 0;
    size_t m_cellsStart = 0;
    bool m_mapped = false;
    bool m_released = false;
    // The fill (rows and cells) at which the next huge block is readied; 0 once asked.
    size_t m_readyNextAt = 0;
};
