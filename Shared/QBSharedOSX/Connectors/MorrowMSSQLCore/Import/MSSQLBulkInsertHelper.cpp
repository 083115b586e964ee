#include "Import/MSSQLBulkInsertHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MSSQLBulkInsertHelper::MSSQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                             const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

MSSQLBulkInsertHelper::~MSSQLBulkInsertHelper() = default;

namespace {

// A number typed in the user's locale as a plain decimal ("1.234,5" in
// de_DE is 1234.5); nothing when the text is no such number.
std::optional<QString> mssqlPlainNumber(const QString& text, const QLocale& locale)
{
    QString cleaned;
    for (const QChar c : text)
        if (c.category() != QChar::Symbol_Currency)
            cleaned.append(c);
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty())
        return std::nullopt;
    bool ok = false;
    locale.toDouble(cleaned, &ok);
    if (ok) {
        QString plain = cleaned;
        plain.remove(locale.groupSeparator());
        plain.replace(locale.decimalPoint(), QStringLiteral("."));
        plain.replace(locale.negativeSign(), QStringLiteral("-"));
        plain.replace(locale.positiveSign(), QString());
        if (QBEditRowHelper::isNumericLiteral(plain))
            return plain;
    }
    if (QBEditRowHelper::isNumericLiteral(cleaned))
        return cleaned;
    return std::nullopt;
}

} // namespace

QString MSSQLBulkInsertHelper::columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                                    const MorrowEscapingProtocol& escaper, const QLocale& locale)
{
    if (isQBNull(value) || !value.isValid())
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value))
        return allowsNull ? QStringLiteral("NULL")
                          : escaper.escapeStringLiteral(value.value<QBNullPlaceholder>().originalString());
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return allowsNull ? QStringLiteral("NULL") : escaper.escapeStringLiteral(isNumeric ? QString() : text);
        if (!isNumeric)
            return escaper.escapeStringLiteral(text);
        if (const std::optional<QString> number = mssqlPlainNumber(text, locale))
            return *number;
        return escaper.escapeStringLiteral(text.trimmed());
    }
    if (isNumeric) {
        if (const std::optional<QString> number = QBVariant::numberText(value))
            return *number;
    }
    return escaper.escapeColumnValue(value);
}

QString MSSQLBulkInsertHelper::mergeStatement(const QString& table, const QStringList& names,
                                              const QList<qsizetype>& keyPositions, const QString& values)
{
    QStringList on;
    QStringList updates;
    QStringList sources;
    for (qsizetype index = 0; index < names.size(); ++index) {
        const QString& name = names.at(index);
        sources.append(QStringLiteral("src.") + name);
        if (keyPositions.contains(index))
            on.append(QStringLiteral("tgt.%1 = src.%1").arg(name));
        else
            updates.append(QStringLiteral("tgt.%1 = src.%1").arg(name));
    }
    QString statement = QStringLiteral("MERGE INTO %1 AS tgt\nUSING (VALUES\n%2\n) AS src (%3)\nON %4\n")
                            .arg(table, values, names.join(QStringLiteral(", ")), on.join(QStringLiteral(" AND ")));
    if (!updates.isEmpty())
        statement += QStringLiteral("WHEN MATCHED THEN UPDATE SET %1\n").arg(updates.join(QStringLiteral(", ")));
    statement += QStringLiteral("WHEN NOT MATCHED THEN INSERT (%1) VALUES (%2);")
                     .arg(names.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")));
    return statement;
}

bool MSSQLBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock, QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QLocale locale;
    QList<bool> numericFlags;
    QList<bool> nullFlags;
    QStringList names;
    QList<qsizetype> keyPositions;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        numericFlags.append(isNumericType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        nullFlags.append(mapping->allowsNull());
        names.append(escaper->escapeObject(mapping->mappedColumnName().value_or(QString())));
        if (settings().insertMode() == SQLBulkInsertMode::insertOrReplace && mapping->isPrimaryKey())
            keyPositions.append(names.size() - 1);
    }
    const QString escapedTable = escapedTargetTable(*escaper);
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(escapedTable, names.join(u','));
    const auto literal = [&](const QVariant& value, qsizetype column) {
        return columnValueForInsert(value, numericFlags.at(column), nullFlags.at(column), *escaper, locale);
    };
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        const QString values = tuples.join(QStringLiteral(",\r\n"));
        const QString statement = keyPositions.isEmpty() ? head + QStringLiteral(" VALUES\n") + values + u';'
                                                         : mergeStatement(escapedTable, names, keyPositions, values);
        if (settings().generateOnlyFileHandle()) {
            QBError writeError;
            if (executeStatement(statement, &writeError))
                return true;
            QBSetError(batchError, makeErrorFromError(writeError, statement));
            return false;
        }
        QBError runError;
        const auto result = client()->executeQuery(statement, &runError);
        if (!result || !runError.isNull()) {
            QBSetError(batchError, makeErrorFromError(runError, statement));
            return false;
        }
        while (result->next(nullptr)) {
        }
        const qint64 counted = result->numberOfAffectedRows();
        // Every row is inserted or updated, except by a MERGE of key columns
        // alone, which leaves a row already there untouched and uncounted.
        const bool countsEveryRow = keyPositions.size() < names.size();
        if (countsEveryRow && counted >= 0 && counted != tuples.size()) {
            QBSetError(batchError, makeError(QStringLiteral("Import failed: expected %1 rows but server inserted %2. "
                                                            "Rolling back all changes.")
                                                 .arg(tuples.size())
                                                 .arg(counted),
                                             std::nullopt));
            return false;
        }
        return true;
    };
    return runInTransaction(
        QStringLiteral("BEGIN TRANSACTION;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;"), escapedTable,
        [&](QBError* insertError) {
            return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal, runStatement,
                                       insertError);
        },
        error);
}
