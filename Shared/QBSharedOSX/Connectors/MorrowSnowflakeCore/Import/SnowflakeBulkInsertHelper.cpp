/*
 * Turns batches of import rows into INSERT or MERGE statements and runs them inside one
 * transaction. bulkInsert collects the escaped column names and key positions, opens the
 * transaction, optionally empties the table, and then hands two callbacks to insertRowsInBatches:
 * one writes a value as a literal, the other sends a batch of finished tuples. A failure after the
 * transaction has begun goes through the same rollback path, which gives the caller the first
 * error.
 */
#include "Import/SnowflakeBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/SQLBulkInsertMode.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

// A batch size of 0 in the settings means the default, so 0 becomes 500 while 200 stays 200.
SnowflakeBulkInsertHelper::SnowflakeBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                                     const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings),
      m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

SnowflakeBulkInsertHelper::~SnowflakeBulkInsertHelper() = default;

QString SnowflakeBulkInsertHelper::literalForValue(const QVariant& value, const QBImportColumnMapping* mapping,
                                                   const MorrowEscapingProtocol& escaper)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    // A placeholder must be caught before the escaper sees it. It becomes NULL unless the mapping
    // says the column takes none, in which case its original text is written as a string; without
    // a mapping it is NULL.
    if (isQBNullPlaceholder(value)) {
        if (mapping && !mapping->allowsNull()) {
            QString text = value.value<QBNullPlaceholder>().originalString();
            text.replace(u'\'', QStringLiteral("''"));
            return u'\'' + text + u'\'';
        }
        return QStringLiteral("NULL");
    }
    return escaper.escapeColumnValue(value);
}

// Expects names that are already escaped and at least one key, or the ON line would have no
// condition; bulkInsert checks that first. Columns ID and NAME with key 0 give "ON tgt.ID =
// src.ID" and "UPDATE SET tgt.NAME = src.NAME", and both columns go into the INSERT part.
QString SnowflakeBulkInsertHelper::mergeStatement(const QString& target, const QStringList& columns,
                                                  const QList<qsizetype>& keys, const QStringList& tuples)
{
    QStringList on;
    for (qsizetype key : keys)
        on.append(QStringLiteral("tgt.%1 = src.%1").arg(columns.at(key)));
    QStringList updates;
    QStringList sources;
    for (qsizetype index = 0; index < columns.size(); ++index) {
        if (!keys.contains(index))
            updates.append(QStringLiteral("tgt.%1 = src.%1").arg(columns.at(index)));
        sources.append(QStringLiteral("src.") + columns.at(index));
    }
    QStringList lines{QStringLiteral("MERGE INTO %1 AS tgt").arg(target),
                      QStringLiteral("USING (VALUES"),
                      tuples.join(QStringLiteral(",\n")),
                      QStringLiteral(") AS src (%1)").arg(columns.join(QStringLiteral(", "))),
                      QStringLiteral("ON ") + on.join(QStringLiteral(" AND "))};
    // When every column is a key there is nothing left to update, and an empty SET list would not
    // be valid SQL, so matched rows are then left as they are.
    if (!updates.isEmpty())
        lines.append(QStringLiteral("WHEN MATCHED THEN UPDATE SET ") + updates.join(QStringLiteral(", ")));
    lines.append(QStringLiteral("WHEN NOT MATCHED THEN INSERT (%1) VALUES (%2);")
                     .arg(columns.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

bool SnowflakeBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                           QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    QStringList columns;
    QList<qsizetype> keys;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        // The size is read before the column is appended, so it is the position this column is
        // about to take: a key in the second mapping is stored as 1.
        if (mapping->isPrimaryKey())
            keys.append(columns.size());
        columns.append(escaper->escapeObject(mapping->mappedColumnName().value_or(QString())));
    }
    const bool merging = settings().insertMode() == SQLBulkInsertMode::insertOrReplace;
    // A MERGE without an ON condition is refused by the server; say so before anything runs.
    if (merging && keys.isEmpty()) {
        QBSetError(error, QBError::withDescription(ownErrorDomain, 1,
                                                   QStringLiteral("Insert or replace needs a primary key column in the "
                                                                  "mapping: mark the key columns and import again.")));
        return false;
    }
    const QString target = escapedTargetTable(*escaper);
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(target, columns.join(u','));

    QBError beginError;
    // Nothing is open yet if this fails, so it returns without a rollback.
    if (!executeStatement(QStringLiteral("START TRANSACTION"), &beginError)) {
        QBSetError(error, beginError);
        return false;
    }
    // The result of ROLLBACK is ignored on purpose of the return value: the caller gets the
    // failure that led here, not a later one.
    const auto rollBack = [&](const QBError& failure) {
        executeStatementDirectly(QStringLiteral("ROLLBACK"), nullptr);
        QBSetError(error, failure);
        return false;
    };
    // Reports the failure together with its statement, then passes on an error with the same
    // domain and code but a longer description, and with the statement in its user info.
    const auto runStatement = [&](const QString& statement, QBError* statementError) {
        QBError failure;
        if (executeStatement(statement, &failure))
            return true;
        MorrowDatabaseClient::reportError(failure, {{insertStringKey, statement}});
        QVariantMap info = failure.userInfo();
        info.insert(QBLocalizedDescriptionKey,
                    QString(QStringLiteral("Failed to perform insert with error: ") + failure.localizedDescription()));
        info.insert(insertStringKey, statement);
        QBSetError(statementError, QBError(failure.domain(), failure.code(), info));
        return false;
    };
    // Runs after START TRANSACTION, so a later failure brings the deleted rows back through the
    // rollback.
    if (settings().truncateTable()) {
        QBError deleteError;
        if (!runStatement(QStringLiteral("DELETE FROM %1;").arg(target), &deleteError))
            return rollBack(deleteError);
    }
    const auto literal = [&](const QVariant& value, qsizetype column) {
        // The position in the row is also the position in mappings. One past the end yields a null
        // mapping, which literalForValue accepts.
        return literalForValue(value, mappings.value(column).get(), *escaper);
    };
    const auto flush = [&](const QStringList& tuples, QBError* batchError) {
        return runStatement(merging ? mergeStatement(target, columns, keys, tuples)
                                    : head + QStringLiteral(" VALUES ") + tuples.join(QStringLiteral(",\r\n")) + u';',
                            batchError);
    };
    QBError insertError;
    if (!insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal, flush, &insertError))
        return rollBack(insertError);
    QBError commitError;
    // Until this succeeds the rows are not kept. The description is extended so the user can tell
    // a failed commit from a failed insert, while domain and code stay the same.
    if (!executeStatement(QStringLiteral("COMMIT"), &commitError)) {
        QVariantMap info = commitError.userInfo();
        info.insert(QBLocalizedDescriptionKey,
                    QString(QStringLiteral("Insert succeeded but COMMIT failed: ") + commitError.localizedDescription()));
        return rollBack(QBError(commitError.domain(), commitError.code(), info));
    }
    return true;
}
