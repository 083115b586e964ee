#include "Import/SQLiteBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLiteEscaper.h"
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QStringList>


namespace {

const QStringList& numericTypePrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("int"),     QStringLiteral("bigint"),     QStringLiteral("smallint"),
        QStringLiteral("money"),   QStringLiteral("smallmoney"), QStringLiteral("numeric"),
        QStringLiteral("decimal"), QStringLiteral("float"),      QStringLiteral("real")};
    return prefixes;
}

QString columnTypeOf(const QBImportColumnMapping& mapping)
{
    const std::optional<QString>& mapped = mapping.mappedColumnType();
    return mapped ? *mapped : mapping.inferredType();
}

} // namespace

SQLiteBulkInsertHelper::SQLiteBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                               const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

SQLiteBulkInsertHelper::~SQLiteBulkInsertHelper() = default;

QString SQLiteBulkInsertHelper::insertKeyword() const
{
    return settings().insertMode() == SQLBulkInsertMode::insert ? QStringLiteral("INSERT INTO")
                                                                : QStringLiteral("INSERT OR REPLACE INTO");
}

bool SQLiteBulkInsertHelper::isNumericType(const QString& type)
{
    const QString lowered = type.toLower();
    for (const QString& prefix : numericTypePrefixes()) {
        if (lowered.startsWith(prefix))
            return true;
    }
    return false;
}

std::optional<QString> SQLiteBulkInsertHelper::literalForValue(const QVariant& value, bool numeric,
                                                               bool allowsNull) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper =
        dbc() ? dbc()->escaper() : SQLiteDatabaseConnectionDetails::sharedEscaper();
    const auto quoted = [&escaper](const QString& text) { return escaper->escapeColumnValue(text); };

    if (isQBNullPlaceholder(value)) {
        if (allowsNull)
            return QStringLiteral("NULL");
        return quoted(value.value<QBNullPlaceholder>().originalString());
    }
    if (isQBNull(value)) {
        if (allowsNull)
            return QStringLiteral("NULL");
        return std::nullopt;
    }
    if (QBVariant::isNumber(value)) {
        // Nothing for a number SQL cannot spell, such as infinity.
        const std::optional<QString> text = QBVariant::numberText(value);
        if (!text)
            return std::nullopt;
        if (numeric)
            return escaper->escapeColumnValue(value);
        // A text column keeps the number as its text rather than losing it:
        // "5" for a double 5, not the REAL literal "5.0".
        return quoted(*text);
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty() && allowsNull)
            return QStringLiteral("NULL");
        return quoted(text);
    }
    return std::nullopt;
}

bool SQLiteBulkInsertHelper::bulkInsert(const QList<QVariantList>& rows, const ProgressBlock& progressBlock,
                                        QBError* error)
{
    // The rows carry values only for the mappings that are not skipped.
    QList<QBImportColumnMappingPtr> mappings;
    for (const QBImportColumnMappingPtr& mapping : settings().columnMapping()) {
        if (mapping && !mapping->isSkipped())
            mappings.append(mapping);
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper =
        dbc() ? dbc()->escaper() : SQLiteDatabaseConnectionDetails::sharedEscaper();

    QList<bool> numericFlags;
    QList<bool> nullFlags;
    QStringList columnNames;
    QStringList displayNames;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        const QString name = mapping->mappedColumnName().value_or(QString());
        numericFlags.append(isNumericType(columnTypeOf(*mapping)));
        nullFlags.append(mapping->allowsNull());
        columnNames.append(escaper->escapeObject(name));
        displayNames.append(name);
    }
    const QStringList tablePath = settings().targetTable() ? settings().targetTable()->tablePath() : QStringList();
    const QString head = QStringLiteral("%1 %2 (%3)")
                             .arg(insertKeyword(), escaper->escapeObjectPath(tablePath), columnNames.join(u','));

    if (!client()) {
        QBSetError(error, makeError(QStringLiteral("No database connection for the import."), std::nullopt));
        return false;
    }
    QBError beginError;
    if (!client()->beginTransaction(&beginError)) {
        QBSetError(error, beginError.isNull() ? genericError() : beginError);
        return false;
    }

    // Every failure undoes the whole run; a failed rollback keeps the first error.
    const auto fail = [&](const QBError& cause) {
        client()->rollbackTransaction(nullptr);
        QBSetError(error, cause.isNull() ? genericError() : cause);
        return false;
    };
    if (settings().truncateTable()) {
        QBError truncateError;
        if (!executeStatement(QStringLiteral("DELETE FROM %1;").arg(escaper->escapeObjectPath(tablePath)),
                              &truncateError)) {
            QBLogHelper::sharedInstance().logMessage(
                QStringLiteral("Truncate failed: %1").arg(truncateError.localizedDescription()));
            return fail(truncateError);
        }
    }

    QStringList pending;
    const auto writePending = [&](QBError* statementError) {
        const QString statement = head + QStringLiteral(" VALUES ") + pending.join(QStringLiteral(",\r\n")) + u';';
        pending.clear();
        return executeStatement(statement, statementError);
    };

    const qsizetype count = rows.size();
    for (qsizetype index = 0; index < count; ++index) {
        if (progressBlock)
            progressBlock(double(index) / double(count) * 100.0, QString());
        const QVariantList& row = rows.at(index);
        const qsizetype rowNumber = index + 1;
        if (row.size() != mappings.size())
            return fail(makeError(QStringLiteral("Row %1 has %2 values for %3 columns.")
                                      .arg(rowNumber)
                                      .arg(row.size())
                                      .arg(mappings.size()),
                                  std::nullopt));
        QStringList literals;
        literals.reserve(row.size());
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QVariant& value = row.at(column);
            const std::optional<QString> literal = literalForValue(value, numericFlags.at(column), nullFlags.at(column));
            if (!literal || literal->isEmpty()) {
                const QString message =
                    (isQBNull(value) && !nullFlags.at(column))
                        ? QStringLiteral("Row %1: column %2 does not allow NULL.")
                        : QStringLiteral("Row %1: the value for column %2 cannot be written to the column.");
                return fail(makeError(message.arg(rowNumber).arg(displayNames.at(column)), std::nullopt));
            }
            literals.append(*literal);
        }
        pending.append(u'(' + literals.join(u',') + u')');
        if (quint64(pending.size()) >= m_batchInsertSize) {
            QBError statementError;
            if (!writePending(&statementError))
                return fail(statementError);
        }
    }
    if (!pending.isEmpty()) {
        QBError statementError;
        if (!writePending(&statementError))
            return fail(statementError);
    }

    QBError commitError;
    if (!client()->commitTransaction(&commitError))
        return fail(commitError);
    return true;
}
