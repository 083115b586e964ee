#include "Import/MySQLBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Extensions/VariantIsNumber.h>

MySQLBulkInsertHelper::MySQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                             const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

MySQLBulkInsertHelper::~MySQLBulkInsertHelper() = default;

QString MySQLBulkInsertHelper::columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                                    const MorrowEscapingProtocol& escaper)
{
    if (isQBNull(value) || !value.isValid())
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value))
        return allowsNull ? QStringLiteral("NULL") : escaper.escapeStringLiteral(value.value<QBNullPlaceholder>().originalString());
    if (value.metaType().id() == QMetaType::QString) {
        // A text arrives with every character it has; only a number is read
        // past the blanks around it.
        if (!isNumeric)
            return escaper.escapeStringLiteral(value.toString());
        const QString trimmed = value.toString().trimmed();
        if (trimmed.isEmpty())
            return allowsNull ? QStringLiteral("NULL") : QStringLiteral("0");
        return QBEditRowHelper::isNumericLiteral(trimmed) ? trimmed : escaper.escapeStringLiteral(trimmed);
    }
    if (isNumeric) {
        if (const std::optional<QString> number = QBVariant::numberText(value))
            return *number;
    }
    return escaper.escapeStringLiteral(value.toString());
}

bool MySQLBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                       QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    QList<bool> numericFlags;
    QList<bool> nullFlags;
    QStringList names;
    QStringList assignments;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        numericFlags.append(isNumericType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        nullFlags.append(mapping->allowsNull());
        const QString name = escaper->escapeObject(mapping->mappedColumnName().value_or(QString()));
        names.append(name);
        if (!mapping->isPrimaryKey())
            assignments.append(QStringLiteral("%1=VALUES(%1)").arg(name));
    }
    const QString escapedTable = escapedTargetTable(*escaper);
    const QString head = QStringLiteral("INSERT INTO %1 (%2)").arg(escapedTable, names.join(u','));
    const QString upsert = settings().insertMode() == SQLBulkInsertMode::insertOrReplace && !assignments.isEmpty()
                               ? QStringLiteral("\nON DUPLICATE KEY UPDATE ") + assignments.join(QStringLiteral(", "))
                               : QString();
    const auto literal = [&](const QVariant& value, qsizetype column) {
        return columnValueForInsert(value, numericFlags.at(column), nullFlags.at(column), *escaper);
    };
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        const QString statement = head + QStringLiteral(" VALUES\n") + tuples.join(QStringLiteral(",\n")) + upsert + u';';
        QBError runError;
        if (executeStatement(statement, &runError))
            return true;
        QBSetError(batchError, makeErrorFromError(runError, statement));
        return false;
    };
    return runInTransaction(
        QStringLiteral("START TRANSACTION;"), QStringLiteral("COMMIT;"), QStringLiteral("ROLLBACK;"), escapedTable,
        [&](QBError* insertError) {
            return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal,
                                       runStatement, insertError);
        },
        error);
}
