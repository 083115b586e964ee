/*
 * Turns batches of imported cells into Oracle statements and runs them through the client.
 * bulkInsert reads the column mappings into parallel lists, then hands two callbacks to
 * insertRowsInBatches: one renders a cell through columnValueForInsert, the other joins a batch's
 * tuples into one statement and executes it. For insert-or-replace the tuples become SELECT rows
 * for mergeStatement, otherwise INTO clauses of an INSERT ALL. The callbacks borrow bulkInsert's
 * locals by reference, so they must not outlive that call.
 */
#include "Import/OracleBulkInsertHelper.h"

#include "Grid/OracleDataFormatter.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

// A batch size of 0 in the settings falls back to 500; another value is used unchanged.
OracleBulkInsertHelper::OracleBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                               const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

OracleBulkInsertHelper::~OracleBulkInsertHelper() = default;

// The order of the tests matters: once nulls, placeholders, typed values and empty texts have
// returned, the date and number branches can count on a string that is not empty.
QString OracleBulkInsertHelper::columnValueForInsert(const QVariant& value, const QString& columnType, bool allowsNull,
                                                     const MorrowEscapingProtocol& escaper)
{
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    // With allowsNull false the cell keeps its original text as a quoted literal, whatever the
    // column's type.
    if (isQBNullPlaceholder(value))
        return allowsNull ? QStringLiteral("NULL")
                          : escaper.escapeStringLiteral(value.value<QBNullPlaceholder>().originalString());
    const bool numeric = OracleDataFormatter::isNumericType(columnType);
    if (value.typeId() != QMetaType::QString) {
        if (numeric && QBVariant::isNumber(value)) {
            if (const auto text = QBVariant::numberText(value))
                return *text;
        }
        return escaper.escapeColumnValue(value);
    }
    const QString text = value.toString();
    // Never 0 for an empty number: a NOT NULL column refuses the NULL.
    if (text.isEmpty())
        return allowsNull || numeric ? QStringLiteral("NULL") : QStringLiteral("''");
    const bool timestamp = columnType.contains(QLatin1String("timestamp"), Qt::CaseInsensitive);
    if (timestamp || columnType.contains(QLatin1String("date"), Qt::CaseInsensitive)) {
        // A type such as datetime also lands here and is written as DATE, while a timestamp type
        // is passed on whole. Text that does not parse goes in quoted, which leaves its conversion
        // to Oracle.
        if (OracleDataFormatter::parse(text))
            return OracleDataFormatter::sqlLiteral(text, timestamp ? columnType : QStringLiteral("DATE"));
        return escaper.escapeStringLiteral(text);
    }
    if (numeric) {
        // The pattern wants one to three digits, then groups of exactly three: 1,234.50 becomes
        // 1234.50, but 12,34 does not match and keeps its comma. Text that fails the literal check
        // is quoted as it came, untrimmed.
        static const QRegularExpression grouped(QStringLiteral(R"(^\s*[+-]?\d{1,3}(,\d{3})+(\.\d+)?\s*$)"));
        const QString plain = grouped.match(text).hasMatch() ? QString(text).remove(u',').trimmed() : text.trimmed();
        if (QBEditRowHelper::isNumericLiteral(plain))
            return plain;
        return escaper.escapeStringLiteral(text);
    }
    return escaper.escapeColumnValue(text);
}

QString OracleBulkInsertHelper::mergeStatement(const QString& table, const QStringList& names, const QList<bool>& isKey,
                                               const QStringList& rows)
{
    QStringList on;
    QStringList updates;
    QStringList sources;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString& name = names.at(index);
        // Oracle refuses to update a column used in the ON clause, so keys go to the match and the
        // rest to the update. With ID as key beside NAME: ON (t.ID = src.ID), SET t.NAME =
        // src.NAME. A flag missing from isKey counts as false.
        sources.append(QStringLiteral("src.") + name);
        (isKey.value(index) ? on : updates).append(QStringLiteral("t.%1 = src.%1").arg(name));
    }
    // One arg call fills the three places in a single pass; with chained calls a %3 inside the row
    // data would be taken for a place.
    QString statement = QStringLiteral("MERGE INTO %1 t\nUSING (\n%2\n) src\nON (%3)\n")
                            .arg(table, rows.join(QStringLiteral("\nUNION ALL\n")), on.join(QStringLiteral(" AND ")));
    // When all columns are keys the clause is dropped, and matched rows stay as they are.
    if (!updates.isEmpty())
        statement += QStringLiteral("WHEN MATCHED THEN UPDATE SET %1\n").arg(updates.join(QStringLiteral(", ")));
    return statement + QStringLiteral("WHEN NOT MATCHED THEN INSERT (%1) VALUES (%2)")
                           .arg(names.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")));
}

bool OracleBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock, QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const bool merge = settings().insertMode() == SQLBulkInsertMode::insertOrReplace;
    QStringList types;
    QList<bool> nullFlags;
    QList<bool> keyFlags;
    QStringList names;
    // The lists share one index, the column's position among the mappings, so they must grow
    // together.
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        types.append(mapping->mappedColumnType().value_or(mapping->inferredType()));
        nullFlags.append(mapping->allowsNull());
        keyFlags.append(mapping->isPrimaryKey());
        names.append(escaper->escapeObject(mapping->mappedColumnName().value_or(QString())));
    }
    const QString table = escapedTargetTable(*escaper);
    const QString into = QStringLiteral("INTO %1 (%2) VALUES ").arg(table, names.join(u','));
    // A MERGE row names each value, so the kit's "(v1,v2)" tuple carries "v AS name" pairs.
    const auto literal = [&](const QVariant& value, qsizetype column) {
        const QString sql = columnValueForInsert(value, types.at(column), nullFlags.at(column), *escaper);
        return merge ? sql + QStringLiteral(" AS ") + names.at(column) : sql;
    };
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        QStringList rows;
        rows.reserve(tuples.size());
        // The mid call strips the tuple's outer parentheses: (1 AS ID,'x' AS NAME) gives SELECT 1
        // AS ID,'x' AS NAME FROM DUAL.
        for (const QString& tuple : tuples)
            rows.append(merge ? QStringLiteral("SELECT %1 FROM DUAL").arg(tuple.mid(1, tuple.size() - 2)) : into + tuple);
        // INSERT ALL runs its INTO clauses once per row of the closing query, so that query must
        // yield exactly one row.
        const QString statement = merge ? mergeStatement(table, names, keyFlags, rows)
                                        : QStringLiteral("INSERT ALL\n%1\nSELECT 1 FROM DUAL").arg(rows.join(u'\n'));
        QBError runError;
        if (executeStatement(settings().generateOnlyFileHandle() ? statement + u';' : statement, &runError))
            return true;
        // The statement may hold the whole batch's data: the log gets its size only.
        QBLog(QStringLiteral("OracleBulkInsertHelper: a batch of %1 rows failed: %2")
                  .arg(tuples.size())
                  .arg(runError.localizedDescription()));
        QBSetError(batchError, makeErrorFromError(runError, statement));
        return false;
    };
    return runInClientTransaction(
        table,
        [&](QBError* insertError) {
            return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal,
                                       runStatement, insertError);
        },
        error);
}
