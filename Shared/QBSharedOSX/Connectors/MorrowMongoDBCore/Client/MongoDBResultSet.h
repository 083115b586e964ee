#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowHelpers/ResultSet/QBNoSQLDatabaseResultSet.h>

#include <QVariant>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// The result set of a document query or command: the grid's rows and
// columns, and every document as the server sent it (BSON, in large shared
// blocks), so the JSON text keeps 64-bit integers, ObjectIds, dates and
// decimals exactly. The filling thread adds documents without a lock; they
// become visible with the rows they belong to (addRows).
class MORROWMONGODBCORE_EXPORT MongoDBResultSet : public QBNoSQLDatabaseResultSet {
public:
    MongoDBResultSet();
    ~MongoDBResultSet() override;

    // The filling thread only: a document for the rows handed over next.
    void appendPendingDocument(const uint8_t* data, uint32_t length);
    // Makes the pending documents visible, then hands the rows over.
    void addRows(QList<QBDatabaseResultSetRowPtr> rows) override;
    // Makes the pending documents visible (a set whose rows are all handed over).
    void publishPendingDocuments();

    quint64 documentCount() const;
    // The visible documents' bytes, in order; they stay valid while the set lives.
    std::vector<std::pair<const uint8_t*, uint32_t>> documents() const;
    // Calls the block with each visible document's bytes, in order.
    void forEachDocument(const std::function<void(const uint8_t* data, uint32_t length)>& block) const;
    // Relaxed extended JSON, keys sorted, in the base's layout; 64-bit
    // integers exact. The base's documents (addJSONEntry) follow the BSON ones.
    std::optional<QString> jsonForResultSet(QBError* error = nullptr) const override;
    // The same layout with every document's fields in their own order, so
    // that the documents read back equal (sub-document _ids included).
    std::optional<QString> jsonForExport(QBError* error = nullptr) const override;
    // How a grid's JSON export writes a column of the set: each cell as its
    // field is in the row's document, in relaxed extended JSON, at its place
    // there (sub-documents and arrays nested in their own field order;
    // ObjectIds, dates, decimals and 64-bit integers past 2^53 as their $oid,
    // $date, $numberDecimal and $numberLong); a field the document lacks is
    // left out, and a row without its document keeps its cell. None for a
    // set of another kind or a column it does not have.
    static std::function<QVariant(quint64 row, const QVariant& value)>
    jsonExportConverter(const std::shared_ptr<QBDatabaseResultSet>& set, qint64 columnIndex);

private:
    std::optional<QString> jsonText(bool documentOrder, QBError* error) const;
    struct FreeBytes {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    struct Block {
        std::unique_ptr<uint8_t, FreeBytes> bytes;
        size_t capacity = 0;
    };
    // Documents visible to readers: whole blocks and the used part of the last.
    std::vector<std::shared_ptr<Block>> m_blocks;
    size_t m_publishedBytesInLast = 0;
    quint64 m_publishedDocuments = 0;
    // The filling thread's side: bytes written to the last block so far.
    size_t m_writtenBytesInLast = 0;
    quint64 m_writtenDocuments = 0;
    std::vector<std::shared_ptr<Block>> m_pendingBlocks;
};
