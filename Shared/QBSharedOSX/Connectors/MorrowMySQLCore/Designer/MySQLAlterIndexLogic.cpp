/*
 * Reads the indexes of one table and folds the server's rows, one per indexed column, into one
 * model per key. loadIndexes runs the List_IndexesForTable query through MySQLDesignerLoaders and
 * passes the rows to indexesFromRows, which keeps no state between calls. Rows are taken as they
 * arrive, so the order of the columns inside a model is the order the query gives them.
 */
#include "Designer/MySQLAlterIndexLogic.h"

#include "Designer/MySQLDesignerLoaders.h"

#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

namespace {

// Gives an invalid QVariant both for a column the result lacks and for SQL NULL, so callers have
// one test for "no number". Sub_part, for instance, is NULL when the whole column is indexed.
QVariant designerNumber(DatabaseResultSet& rows, const QString& name)
{
    const auto index = MySQLDesignerLoaders::designerColumnIndex(rows, name);
    const QVariant value = index ? rows.numberForColumnIndex(*index) : QVariant();
    return isQBNull(value) ? QVariant() : value;
}

} // namespace

// Indexes.

MySQLAlterIndexLogic::MySQLAlterIndexLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLIndexModel>> MySQLAlterIndexLogic::loadIndexes(QBError* error) const
{
    QList<std::shared_ptr<MySQLIndexModel>> indexes;
    // The lambda writes to the local list by reference, so it has to run before this method
    // returns. If it never runs, the list stays empty.
    MySQLDesignerLoaders::designerLoadRows(
        m_dbc, QStringLiteral("List_IndexesForTable"), MySQLDesignerLoaders::designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterIndexLogic:loadIndexes"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) { indexes = indexesFromRows(rows, rowError); },
        error);
    return indexes;
}

QList<std::shared_ptr<MySQLIndexModel>> MySQLAlterIndexLogic::indexesFromRows(DatabaseResultSet& rows, QBError* error)
{
    QList<std::shared_ptr<MySQLIndexModel>> indexes;
    const bool hasComment = rows.columnNames().contains(QStringLiteral("Index_comment"));
    // The loop ends when next answers false; the models built by then are returned whatever error
    // holds.
    while (rows.next(error)) {
        const QString name = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Key_name"));
        std::shared_ptr<MySQLIndexModel> index;
        // A linear search keeps the models in the order their keys first appear. Rows named
        // PRIMARY, idx_a and IDX_A give two models, the second with two columns.
        for (const auto& known : std::as_const(indexes))
            if (known->indexName.compare(name, Qt::CaseInsensitive) == 0) {
                index = known;
                break;
            }
        if (!index) {
            index = std::make_shared<MySQLIndexModel>();
            // Values that belong to the whole key are read from its first row only; later rows
            // just add a column.
            index->isUnique = !MySQLDesignerLoaders::designerBool(rows, QStringLiteral("Non_unique"));
            index->indexName = name;
            index->indexType = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Index_type"));
            index->isFullText = index->indexType.compare(QStringLiteral("FULLTEXT"), Qt::CaseInsensitive) == 0;
            if (hasComment)
                index->comment = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Index_comment"));
            indexes.append(index);
        }
        auto entry = std::make_shared<MySQLIndexColumnEntry>();
        entry->name = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Column_name"));
        entry->subpart = designerNumber(rows, QStringLiteral("Sub_part"));
        entry->sequenceInIndex = designerNumber(rows, QStringLiteral("Seq_in_index"));
        entry->collation = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Collation"));
        entry->cardinality = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Cardinality"));
        entry->null = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Null"));
        index->columns.append(entry);
    }
    return indexes;
}
