#pragma once

#include <QBCore/Platform/QBError.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct _mongoc_cursor_t;

// Reads a driver cursor on a thread of its own, a little ahead of the reader:
// the server's next batch is asked for and received while the rows of the
// one before are built. Documents are copied into small chunks; at most a few
// megabytes wait. The cursor is used by that thread alone until it stops; it
// stays the caller's to destroy, after this object.
class MongoDBDocumentPrefetch {
public:
    explicit MongoDBDocumentPrefetch(_mongoc_cursor_t* cursor);
    // Stops the thread (at its next document or once its read returns) and waits for it.
    ~MongoDBDocumentPrefetch();
    MongoDBDocumentPrefetch(const MongoDBDocumentPrefetch&) = delete;
    MongoDBDocumentPrefetch& operator=(const MongoDBDocumentPrefetch&) = delete;

    // The next document's bytes, valid until the next call; false at the
    // cursor's end, after which failed() tells whether it ended in an error.
    bool next(const uint8_t** data, uint32_t* length);
    bool failed(QBError* error) const;

private:
    void run();

    _mongoc_cursor_t* m_cursor;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_ready;
    std::vector<std::vector<uint8_t>> m_spare;
    bool m_ended = false;
    bool m_stop = false;
    bool m_failed = false;
    QBError m_error;
    // The reader's side: the chunk being read and the offset in it.
    std::vector<uint8_t> m_reading;
    size_t m_offset = 0;
    std::thread m_thread;
};
