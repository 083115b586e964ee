#pragma once

#include "MorrowMongoDBCoreExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowFillRule.h>

#include <QStringList>

#include <memory>

class MongoDBResultSet;
struct _mongoc_cursor_t;
struct _bson_t;

// The documents of a find or of a command's cursor, or a command's one reply,
// as rows: "_id" first, then the top-level fields of the first 100 documents
// in the order they appear (a reply: its own fields). Fields that appear only
// later stay in the documents and are named by laterFields(). Destroying the
// cursor ends it on the server.
class MORROWMONGODBCORE_EXPORT MongoDBCursor : public DatabaseResultSet {
public:
    // How many documents are read ahead to learn the columns.
    static constexpr int kColumnSampleSize = 100;

    // Takes the driver's cursor.
    explicit MongoDBCursor(_mongoc_cursor_t* cursor);
    // Takes a copy of one command reply, a result of one row.
    explicit MongoDBCursor(const _bson_t* reply);
    ~MongoDBCursor() override;

    // Each row read into a batch also puts its document into the set, handed
    // over with the rows of the rule's hand-overs.
    void setDocumentSink(const std::shared_ptr<MongoDBResultSet>& set);

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override;
    // The BSON type code of each column's value in the first document (10,
    // null, where it has none).
    QVariantList columnTypes() override;
    qint64 numberOfAffectedRows() override { return -1; }
    QVariant objectForColumnIndex(quint64 index) override;
    quint64 columnCount() override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

    // Top-level fields of later documents that are not columns, in the order met.
    QStringList laterFields() const;
    // The documents read so far that were no valid BSON: each one's row
    // says so in its first column, its other columns empty.
    qint64 unreadableDocuments() const;
    // The text an unreadable document's row shows, with the byte where its
    // BSON stops being valid.
    static QString unreadableDocumentText(size_t offset);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
