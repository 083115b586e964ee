/*
 * Turns the documents of a driver cursor, or one command reply, into rows of typed cells. The
 * columns are fixed once, from a sample read ahead, and next() serves that sample before it asks
 * the driver for more. For each document it records where the columns' values lie, so the cell
 * readers jump to an offset instead of searching again. Long reads move to a prefetch thread,
 * which then has the cursor to itself. The current row's bytes hold until the following next(), so
 * its cells must be read before that.
 */
#include "Client/MongoDBCursor.h"

#include "Client/MongoDBDocumentPrefetch.h"
#include "Client/MongoDBResultSet.h"
#include "Client/MongoDBValueText.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

#include <mongoc/mongoc.h>

#include <QSet>

#include <cstring>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A copied document (bson_t is over-aligned, which unique_ptr's template
// argument would drop).
class OwnedBson {
public:
    OwnedBson() = default;
    explicit OwnedBson(bson_t* document) : m_document(document) {}
    // The source is left with null, so its destructor frees nothing and the document keeps one
    // owner.
    OwnedBson(OwnedBson&& other) noexcept : m_document(std::exchange(other.m_document, nullptr)) {}
    // Moving an object onto itself keeps its document: the pointer is taken out first, so reset()
    // finds null and destroys nothing.
    OwnedBson& operator=(OwnedBson&& other) noexcept
    {
        reset(std::exchange(other.m_document, nullptr));
        return *this;
    }
    ~OwnedBson() { reset(); }
    // Takes ownership of the new document after destroying the old one, so the pointer already
    // held must not be passed in.
    void reset(bson_t* document = nullptr)
    {
        if (m_document)
            bson_destroy(m_document);
        m_document = document;
    }
    bson_t* get() const { return m_document; }

private:
    bson_t* m_document = nullptr;
};

QString oidText(const bson_iter_t& iter)
{
    // The 12 bytes of an object id give 24 hex digits, and the library adds a terminating zero.
    char hex[25];
    bson_oid_to_string(bson_iter_oid(&iter), hex);
    return QString::fromLatin1(hex, 24);
}

std::string compactText(const bson_t* document, const bson_iter_t& iter)
{
    std::string text;
    MongoDBValueText::appendElement(text, bson_get_data(document), document->len, iter.off, bson_iter_key_len(&iter),
                                    MongoDBValueText::Layout::Compact);
    return text;
}

} // namespace

// The columns, columnKeys, columnTypes, found and present lists share one index per column and
// have the same length once learnColumns() has run.
struct MongoDBCursor::Private {
    mongoc_cursor_t* cursor = nullptr;
    // Set for a command reply: there is no driver cursor then, and the one document waits in
    // readAhead from the start.
    bool singleReply = false;
    // Documents read ahead for the columns, served before the cursor's own.
    std::deque<OwnedBson> readAhead;
    bool readAheadDone = false;
    // The current row: a read-ahead copy or the driver's document.
    OwnedBson currentCopy;
    // Not owned. It points to currentCopy, to the driver's document or to prefetched, and is set
    // to null before a further read because what it points to may go away then.
    const bson_t* current = nullptr;
    bool cursorEnded = false;
    bool cursorFailed = false;
    QBError cursorError;
    // A long read goes on ahead of the rows once this many documents are
    // read: the server's next batch then comes while the rows of the one
    // before are built. A shorter read (and a cancel while it runs) asks the
    // server for nothing more than the rows need.
    static constexpr qint64 kReadAheadAfter = 10000;
    // Counts the documents read straight from the driver, the sample included; those that come
    // through the prefetch thread are not added.
    qint64 documentsRead = 0;
    std::unique_ptr<MongoDBDocumentPrefetch> prefetch;
    // A view over bytes in the prefetch's chunk. It owns nothing, so it needs no bson_destroy.
    bson_t prefetched;

    QStringList columns;
    // A deque: the index's views stay valid as names are added.
    std::deque<std::string> columnKeys;
    std::unordered_map<std::string_view, int> columnIndex;
    QVariantList columnTypes;
    QStringList laterFields;
    QSet<QString> laterFieldSet;
    // The current document's reason for being unreadable; empty for a valid one.
    QString unreadable;
    qint64 unreadableCount = 0;

    std::shared_ptr<MongoDBResultSet> sink;
    // Per row: where each column's value is in the current document (offset
    // and key length; iterators are over-aligned for a vector), 0 for none.
    std::vector<std::pair<uint32_t, uint32_t>> found;
    std::vector<char> present;

    // Places a fresh iterator on the value that locateColumns() recorded. False for an index past
    // the last column and for a column the current document lacks; the callers turn both into
    // null.
    bool valueAt(size_t index, bson_iter_t* iter) const
    {
        return current && index < present.size() && present[index]
               && bson_iter_init_from_data_at_offset(iter, bson_get_data(current), current->len, found[index].first,
                                                     found[index].second);
    }

    // Appends a column unless the name is known already, so the first sight of a name sets its
    // position.
    void addColumn(const char* key, size_t length)
    {
        const std::string_view name(key, length);
        if (columnIndex.count(name))
            return;
        columnKeys.emplace_back(name);
        // The map's key must view the stored copy: name points into a document that may be
        // destroyed long before the map.
        columnIndex.emplace(std::string_view(columnKeys.back()), int(columnKeys.size() - 1));
        columns.append(QString::fromUtf8(key, qsizetype(length)));
    }

    // Gives the next document, straight from the driver or through the thread, valid until the
    // next call. False means the end or an error; cursorFailed tells which, and
    // MongoDBCursor::next() reports it.
    bool readFromDriver(const bson_t** document)
    {
        if (!cursor || cursorEnded)
            return false;
        // Started only now: the driver's last document is no longer read.
        if (!prefetch && documentsRead >= kReadAheadAfter)
            prefetch = std::make_unique<MongoDBDocumentPrefetch>(cursor);
        // With 10000 documents read, the 10001st request is the first to come here. From then on
        // this thread must not touch the cursor until the prefetch is gone.
        if (prefetch) {
            const uint8_t* data = nullptr;
            uint32_t length = 0;
            if (prefetch->next(&data, &length) && bson_init_static(&prefetched, data, length)) {
                *document = &prefetched;
                return true;
            }
            // Without this mark a later call would find no prefetch and a count still at 10000,
            // and would start a second thread on the ended cursor.
            cursorEnded = true;
            cursorFailed = prefetch->failed(&cursorError);
            // The thread is done: the cursor is this thread's again.
            prefetch.reset();
            return false;
        }
        if (mongoc_cursor_next(cursor, document)) {
            ++documentsRead;
            return true;
        }
        // The driver refuses to be asked again once it answered no.
        cursorEnded = true;
        bson_error_t error;
        // The driver answers false both at a plain end and on an error, so the error has to be
        // asked for separately.
        if (mongoc_cursor_error(cursor, &error)) {
            cursorFailed = true;
            cursorError = QBError::withDescription(QStringLiteral("mongodb.cursor"), qint64(error.code),
                                                   QString::fromUtf8(error.message));
        }
        return false;
    }

    // Fixes the columns on first use and does nothing afterwards. A find that gives {_id, a} and
    // then {_id, b, a} has the columns _id, a, b. An error met while reading the sample is kept,
    // and next() reports it once the documents read before it have been served.
    void learnColumns()
    {
        if (readAheadDone)
            return;
        readAheadDone = true;
        if (!singleReply) {
            const bson_t* document = nullptr;
            // Copies are needed because a driver document is valid only until the cursor is read
            // again.
            while (int(readAhead.size()) < kColumnSampleSize && readFromDriver(&document))
                readAhead.emplace_back(bson_copy(document));
            // Added even when no document came, so an empty find still has one column, and ahead
            // of the sample's fields, so "_id" leads wherever a document keeps it.
            addColumn("_id", 3);
        }
        bool anyUnreadable = false;
        for (const OwnedBson& document : readAhead) {
            bson_iter_t iter;
            size_t offset = 0;
            // A damaged document gives no column names but stays in readAhead, so it still becomes
            // a row.
            if (!bson_validate(document.get(), BSON_VALIDATE_NONE, &offset) || !bson_iter_init(&iter, document.get())) {
                anyUnreadable = true;
                continue;
            }
            while (bson_iter_next(&iter)) {
                addColumn(bson_iter_key(&iter), bson_iter_key_len(&iter));
            }
        }
        // A command's one reply, damaged, names no field: its row says why
        // in the first column, as a find's damaged document does in "_id".
        if (columnKeys.empty() && anyUnreadable)
            addColumn("_id", 3);
        // No column is added after this, so both arrays keep their size; addCurrentRowTo() takes
        // the column count from present.
        found.resize(columnKeys.size());
        present.assign(columnKeys.size(), 0);
        // Types from the first document.
        columnTypes.clear();
        for (size_t index = 0; index < columnKeys.size(); ++index) {
            bson_iter_t iter;
            // Stays null for a column the first document lacks, and for all columns of an empty
            // result.
            int type = BSON_TYPE_NULL;
            if (!readAhead.empty() && bson_iter_init_find_w_len(&iter, readAhead.front().get(), columnKeys[index].data(),
                                                                int(columnKeys[index].size())))
                type = int(bson_iter_type(&iter));
            columnTypes.append(type);
        }
    }

    // Finds each column's value in the current document; notes fields that
    // are none. A document that is no valid BSON (the driver checks only its
    // length) shows none of its fields: what precedes the damage may be read
    // wrong too.
    void locateColumns()
    {
        // The marks of the previous row must go first, or a column this document lacks would be
        // read at an old offset in the new bytes.
        std::fill(present.begin(), present.end(), 0);
        unreadable.clear();
        size_t offset = 0;
        if (current && !bson_validate(current, BSON_VALIDATE_NONE, &offset)) {
            unreadable = MongoDBCursor::unreadableDocumentText(offset);
            ++unreadableCount;
            return;
        }
        bson_iter_t iter;
        if (!current || !bson_iter_init(&iter, current))
            return;
        // The column guessed for the next field. With the columns _id, name, age, the document
        // {_id, age, name} matches _id at 0, then misses at 1 and finds age at 2 through the map;
        // the guess is now 3, past the end, so name goes through the map too.
        size_t expected = 0;
        while (bson_iter_next(&iter)) {
            const char* key = bson_iter_key(&iter);
            const size_t length = bson_iter_key_len(&iter);
            int index = -1;
            // Documents of one collection mostly keep one field order.
            if (expected < columnKeys.size() && columnKeys[expected].size() == length
                && std::memcmp(columnKeys[expected].data(), key, length) == 0) {
                index = int(expected);
            } else {
                const auto hit = columnIndex.find(std::string_view(key, length));
                if (hit != columnIndex.end())
                    index = hit->second;
            }
            if (index < 0) {
                const QString name = QString::fromUtf8(key, qsizetype(length));
                if (!laterFieldSet.contains(name)) {
                    laterFieldSet.insert(name);
                    laterFields.append(name);
                }
                // The guess is left as it was, so the known fields after an extra one can still
                // match without a lookup.
                continue;
            }
            // BSON allows a key to be repeated in a document; the first occurrence is the one
            // shown.
            if (!present[size_t(index)]) {
                present[size_t(index)] = 1;
                found[size_t(index)] = {iter.off, uint32_t(length)};
            }
            expected = size_t(index) + 1;
        }
    }
};

// The cursor is owned from here on and destroyed by the destructor. A null cursor gives a result
// without documents.
MongoDBCursor::MongoDBCursor(mongoc_cursor_t* cursor)
    : d(std::make_unique<Private>())
{
    d->cursor = cursor;
}

// The reply is copied, so the caller still owns and destroys its own.
MongoDBCursor::MongoDBCursor(const bson_t* reply)
    : d(std::make_unique<Private>())
{
    d->singleReply = true;
    d->readAhead.emplace_back(bson_copy(reply));
}

// The order matters: the prefetch thread uses the cursor, so it has to be stopped and joined
// before the cursor is destroyed.
MongoDBCursor::~MongoDBCursor()
{
    d->currentCopy.reset();
    d->current = nullptr;
    d->prefetch.reset();
    // Sends killCursors for a cursor the server still holds.
    if (d->cursor)
        mongoc_cursor_destroy(d->cursor);
}

void MongoDBCursor::setDocumentSink(const std::shared_ptr<MongoDBResultSet>& set)
{
    d->sink = set;
}

bool MongoDBCursor::next(QBError* error)
{
    // Has to come before the first row is located, because found and present get their size there.
    d->learnColumns();
    d->currentCopy.reset();
    d->current = nullptr;
    if (!d->readAhead.empty()) {
        d->currentCopy = std::move(d->readAhead.front());
        d->readAhead.pop_front();
        d->current = d->currentCopy.get();
        d->locateColumns();
        return true;
    }
    const bson_t* document = nullptr;
    if (d->readFromDriver(&document)) {
        d->current = document;
        d->locateColumns();
        return true;
    }
    // Rows read before a failure have been returned by now, so the error comes only with the call
    // that finds no further document. Later calls report it again.
    if (d->cursorFailed)
        QBSetError(error, d->cursorError);
    // Hands over the documents appended since the last hand-over, after a failed read as well, so
    // that they do not stay pending.
    if (d->sink)
        d->sink->publishPendingDocuments();
    return false;
}

// May read the sample and so wait for the server. Those documents are kept, and next() still
// returns them as rows.
QStringList MongoDBCursor::columnNames()
{
    d->learnColumns();
    return d->columns;
}

QVariantList MongoDBCursor::columnTypes()
{
    d->learnColumns();
    return d->columnTypes;
}

quint64 MongoDBCursor::columnCount()
{
    d->learnColumns();
    return quint64(d->columns.size());
}

// Grows as rows are read, so the list is complete only after next() has returned false.
QStringList MongoDBCursor::laterFields() const
{
    return d->laterFields;
}

// Sample documents are counted when next() serves them, not when they are read ahead.
qint64 MongoDBCursor::unreadableDocuments() const
{
    return d->unreadableCount;
}

QString MongoDBCursor::unreadableDocumentText(size_t offset)
{
    return QStringLiteral("The document could not be read: its BSON is damaged at byte %1.").arg(qulonglong(offset));
}

// Gives one cell of the current row. addCurrentRowTo() has the same choice of types for batches,
// so a type changed here has to be changed there too.
QVariant MongoDBCursor::objectForColumnIndex(quint64 index)
{
    if (!d->unreadable.isEmpty())
        return index == 0 ? QVariant(d->unreadable) : QBNull();
    bson_iter_t iter;
    if (!d->valueAt(size_t(index), &iter))
        return QBNull();
    switch (bson_iter_type(&iter)) {
    // Both integer widths come out as 64-bit, so a column that mixes them still holds one type.
    case BSON_TYPE_INT32:
        return qint64(bson_iter_int32(&iter));
    case BSON_TYPE_INT64:
        return qint64(bson_iter_int64(&iter));
    case BSON_TYPE_DOUBLE:
        return bson_iter_double(&iter);
    case BSON_TYPE_BOOL:
        return bson_iter_bool(&iter);
    case BSON_TYPE_UTF8: {
        uint32_t length = 0;
        // The length is passed on because a BSON string may contain zero bytes.
        const char* text = bson_iter_utf8(&iter, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case BSON_TYPE_NULL:
    case BSON_TYPE_UNDEFINED:
        return QBNull();
    case BSON_TYPE_OID:
        return oidText(iter);
    case BSON_TYPE_DATE_TIME: {
        char text[24];
        const qint64 milliseconds = bson_iter_date_time(&iter);
        // A length of 0 means that no date text was made; the cell then shows the raw milliseconds
        // since 1970.
        if (const int length = MongoDBValueText::isoDateChars(milliseconds, text))
            return QString::fromLatin1(text, length);
        return milliseconds;
    }
    case BSON_TYPE_BINARY: {
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        bson_iter_binary(&iter, nullptr, &length, &bytes);
        return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
    }
    case BSON_TYPE_DECIMAL128: {
        bson_decimal128_t value;
        bson_iter_decimal128(&iter, &value);
        char text[BSON_DECIMAL128_STRING];
        bson_decimal128_to_string(&value, text);
        // Text that QBDecimal does not take is shown as it is, so the value is not lost.
        if (const std::optional<QBDecimal> decimal = QBDecimal::fromText(text, qsizetype(std::strlen(text))))
            return QVariant::fromValue(*decimal);
        return QString::fromLatin1(text);
    }
    // Types without a case above, such as embedded documents and arrays, are shown as compact
    // text.
    default:
        return QString::fromStdString(compactText(d->current, iter));
    }
}

// Writes the current row's cells from the BSON bytes into the batch, mostly without a QVariant in
// between. Call it after next() has returned true.
void MongoDBCursor::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    // The sink gets the whole document, with the fields that have no column.
    if (d->sink && d->current)
        d->sink->appendPendingDocument(bson_get_data(d->current), d->current->len);
    if (!d->unreadable.isEmpty()) {
        const QByteArray text = d->unreadable.toUtf8();
        for (size_t index = 0; index < d->present.size(); ++index) {
            if (index == 0)
                batch.addText(text.constData(), text.size());
            else
                batch.addNull();
        }
        return;
    }
    for (size_t index = 0; index < d->present.size(); ++index) {
        bson_iter_t iter;
        if (!d->valueAt(index, &iter)) {
            batch.addNull();
            continue;
        }
        switch (bson_iter_type(&iter)) {
        case BSON_TYPE_INT32:
            batch.addInteger(bson_iter_int32(&iter));
            break;
        case BSON_TYPE_INT64:
            batch.addInteger(bson_iter_int64(&iter));
            break;
        case BSON_TYPE_DOUBLE:
            batch.addDouble(bson_iter_double(&iter));
            break;
        case BSON_TYPE_UTF8: {
            uint32_t length = 0;
            const char* text = bson_iter_utf8(&iter, &length);
            batch.addText(text, qsizetype(length));
            break;
        }
        case BSON_TYPE_NULL:
        case BSON_TYPE_UNDEFINED:
            batch.addNull();
            break;
        case BSON_TYPE_OID: {
            char hex[25];
            bson_oid_to_string(bson_iter_oid(&iter), hex);
            batch.addText(hex, 24);
            break;
        }
        case BSON_TYPE_DATE_TIME: {
            char text[24];
            const qint64 milliseconds = bson_iter_date_time(&iter);
            if (const int length = MongoDBValueText::isoDateChars(milliseconds, text))
                batch.addText(text, length);
            else
                batch.addInteger(milliseconds);
            break;
        }
        case BSON_TYPE_BINARY: {
            uint32_t length = 0;
            const uint8_t* bytes = nullptr;
            bson_iter_binary(&iter, nullptr, &length, &bytes);
            batch.addBytes(reinterpret_cast<const char*>(bytes), qsizetype(length));
            break;
        }
        case BSON_TYPE_DECIMAL128: {
            bson_decimal128_t value;
            bson_iter_decimal128(&iter, &value);
            char text[BSON_DECIMAL128_STRING];
            bson_decimal128_to_string(&value, text);
            // The digits are handed over as text, so they do not pass through a double and lose
            // precision.
            batch.addDecimal(text, qsizetype(std::strlen(text)));
            break;
        }
        case BSON_TYPE_BOOL:
            batch.addValue(bson_iter_bool(&iter));
            break;
        default: {
            const std::string text = compactText(d->current, iter);
            batch.addText(text.data(), qsizetype(text.size()));
        }
        }
    }
    batch.finishRow();
}
