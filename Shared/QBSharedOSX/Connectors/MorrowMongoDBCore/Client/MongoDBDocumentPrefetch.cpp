/*
 * A worker thread copies whole BSON documents from the cursor into chunks, and the caller takes
 * them out one document at a time. One mutex guards the queue, the spare buffers and the end
 * state. One condition variable wakes both sides: the worker when there is room, the reader when
 * there is data or the end. The chunk being read belongs to the reader alone and needs no lock.
 */
#include "Client/MongoDBDocumentPrefetch.h"

#include <mongoc/mongoc.h>

#include <cstring>

namespace {

// Small enough that a chunk waiting for the server's next batch holds back
// few rows; 32 of them bound what is read ahead.
constexpr size_t kPrefetchChunkBytes = 64 * 1024;
constexpr size_t kPrefetchChunksReady = 32;

} // namespace

MongoDBDocumentPrefetch::MongoDBDocumentPrefetch(mongoc_cursor_t* cursor)
    : m_cursor(cursor)
{
    // Started in the body, when the other members exist, because run() uses them at once.
    m_thread = std::thread([this] { run(); });
}

MongoDBDocumentPrefetch::~MongoDBDocumentPrefetch()
{
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void MongoDBDocumentPrefetch::run()
{
    bool more = true;
    while (more) {
        std::vector<uint8_t> chunk;
        {
            std::unique_lock guard(m_lock);
            m_changed.wait(guard, [this] { return m_stop || m_ready.size() < kPrefetchChunksReady; });
            if (m_stop)
                return;
            if (!m_spare.empty()) {
                chunk = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        chunk.clear();
        chunk.reserve(kPrefetchChunkBytes);
        const bson_t* document = nullptr;
        // Checked between documents, so a chunk may pass the limit: at 60000 bytes a document of
        // 10000 still goes in, and the chunk ends at 70000.
        while (chunk.size() < kPrefetchChunkBytes) {
            more = mongoc_cursor_next(m_cursor, &document);
            if (!more)
                break;
            const uint8_t* bytes = bson_get_data(document);
            chunk.insert(chunk.end(), bytes, bytes + document->len);
        }
        bson_error_t error;
        const bool failed = !more && mongoc_cursor_error(m_cursor, &error);
        {
            std::lock_guard guard(m_lock);
            // Queued before the end is marked, so documents read ahead of an error still reach the
            // reader.
            if (!chunk.empty())
                m_ready.push_back(std::move(chunk));
            if (!more) {
                m_ended = true;
                m_failed = failed;
                if (failed)
                    m_error = QBError::withDescription(QStringLiteral("mongodb.cursor"), qint64(error.code),
                                                       QString::fromUtf8(error.message));
            }
        }
        m_changed.notify_all();
    }
}

bool MongoDBDocumentPrefetch::next(const uint8_t** data, uint32_t* length)
{
    // The first call lands here too, as the chunk is empty and the offset 0.
    if (m_offset >= m_reading.size()) {
        std::unique_lock guard(m_lock);
        // A chunk grown for one large document is not kept.
        if (!m_reading.empty() && m_reading.capacity() <= 2 * kPrefetchChunkBytes)
            m_spare.push_back(std::move(m_reading));
        m_reading.clear();
        m_offset = 0;
        // Chunks still queued are served even when the end is already marked.
        m_changed.wait(guard, [this] { return !m_ready.empty() || m_ended; });
        if (m_ready.empty())
            return false;
        m_reading = std::move(m_ready.front());
        m_ready.pop_front();
        guard.unlock();
        m_changed.notify_all();
    }
    // The driver checked each length; the chunk holds whole documents.
    int32_t size = 0;
    // Documents lie back to back without alignment, hence the copy; a document's first four bytes
    // hold its whole length.
    std::memcpy(&size, m_reading.data() + m_offset, sizeof size);
    *data = m_reading.data() + m_offset;
    *length = uint32_t(size);
    m_offset += size_t(size);
    return true;
}

bool MongoDBDocumentPrefetch::failed(QBError* error) const
{
    std::lock_guard guard(m_lock);
    if (m_failed)
        QBSetError(error, m_error);
    return m_failed;
}
