/*
 * Turns import rows into INSERT ... VALUES statements and sends them batch by batch. bulkInsert
 * prepares the column names and types from the mappings, then hands two callbacks to the base
 * class's insertRowsInBatches: one writes a value as SQL, the other runs a finished statement and
 * counts its rows. Values pass through literalForColumn, which adds a cast for decimal and
 * composite columns and otherwise relies on literalForValue. As sent batches cannot be taken back,
 * the count ends up in the error text when the import stops early.
 */
#include "Import/GenericSQLBulkInsertHelper.h"

#include "bridge/ClickHouseColumnTypes.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

GenericSQLBulkInsertHelper::GenericSQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                                       const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings)
    , m_batchSize(settings.batchSize() ? quint64(settings.batchSize()) : defaultBatchSize)
{
}

GenericSQLBulkInsertHelper::~GenericSQLBulkInsertHelper() = default;

bool GenericSQLBulkInsertHelper::isNumericType(const QString& type)
{
    return ClickHouseColumnTypes::has(type, ClickHouseColumnTypes::Number);
}

QString GenericSQLBulkInsertHelper::quotedLiteral(const QString& text)
{
    // ClickHouse reads a backslash inside a literal as an escape, so it is doubled as well as the
    // quote: a\b's becomes 'a\\b''s'.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString GenericSQLBulkInsertHelper::literalForValue(const QVariant& value, bool numeric, bool allowsNull)
{
    // Decides what may go into the statement unquoted. 12, -1.5, 5., .5 and 1e-3 match; 1,000,
    // 0x1F and nan do not.
    static const QRegularExpression plainNumber(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    // A real null is written as NULL whatever allowsNull says; that flag matters for the
    // placeholder below.
    if (!value.isValid() || isQBNull(value))
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value)) {
        if (allowsNull)
            return QStringLiteral("NULL");
        return numeric ? QStringLiteral("0") : quotedLiteral(value.value<QBNullPlaceholder>().originalString());
    }
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString();
        if (!numeric)
            return quotedLiteral(text);
        const QString trimmed = text.trimmed();
        // Blank text, spaces included, counts as zero in a numeric column.
        if (trimmed.isEmpty())
            return QStringLiteral("0");
        // Anything that is no plain number goes quoted: the server rejects it as data.
        return plainNumber.match(trimmed).hasMatch() ? trimmed : quotedLiteral(text);
    }
    // A value that already is a number goes unquoted even into a text column; one without a number
    // text becomes NULL.
    if (QBVariant::isNumber(value))
        return QBVariant::numberText(value).value_or(QStringLiteral("NULL"));
    return quotedLiteral(value.toString());
}

QString GenericSQLBulkInsertHelper::literalForColumn(const QVariant& value, const QString& columnType, bool allowsNull)
{
    if (ClickHouseColumnTypes::has(columnType, ClickHouseColumnTypes::Decimal)) {
        // The exact text cast to the column's type: a bare number is a Float64 to the server.
        const QString literal = literalForValue(value, true, allowsNull);
        // NULL needs no cast, and a leading quote means literalForValue found no plain number.
        // Quoting that result again would make its quotes part of the data.
        if (literal == QStringLiteral("NULL") || literal.startsWith(QLatin1Char('\'')))
            return literal;
        // 1.10 for a Decimal(10,2) column becomes CAST('1.10', 'Decimal(10,2)').
        return QStringLiteral("CAST(%1, %2)").arg(quotedLiteral(literal), quotedLiteral(columnType.trimmed()));
    }
    if (!ClickHouseColumnTypes::has(columnType, ClickHouseColumnTypes::Composite))
        return literalForValue(value, isNumericType(columnType), allowsNull);
    // An array's text ("['a','b']") is a String to the server unless cast.
    QString text;
    // Text and a placeholder in a column without nulls are cast; the rest, such as a null, takes
    // the ordinary path and stays uncast.
    if (value.metaType().id() == QMetaType::QString)
        text = value.toString();
    else if (isQBNullPlaceholder(value) && !allowsNull)
        text = value.value<QBNullPlaceholder>().originalString();
    else
        return literalForValue(value, false, allowsNull);
    // Both texts go into one arg call, which fills the places in a single pass. With chained calls
    // a "%2" inside the imported data would be replaced as well.
    return QStringLiteral("CAST(%1, %2)").arg(quotedLiteral(text), quotedLiteral(columnType.trimmed()));
}

bool GenericSQLBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                            QBError* error)
{
    // mappings, types and names run in parallel: index n is the same target column in all three,
    // and in the value list of each row. Skipping an entry in one of them would put values under
    // the wrong column.
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    QStringList types;
    QStringList names;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        // Without a mapped column type the type inferred from the imported data decides how values
        // are written.
        types.append(mapping->mappedColumnType().value_or(mapping->inferredType()));
        names.append(escaper->escapeObject(mapping->mappedColumnName().value_or(QString())));
    }
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2)").arg(escapedTargetTable(*escaper), names.join(QStringLiteral(", ")));
    // Both callbacks capture local variables by reference, so they must not outlive this call. The
    // column index has to stay below mappings.size(), the count handed to insertRowsInBatches,
    // because at() does not tolerate one beyond the end.
    const auto literal = [&](const QVariant& value, qsizetype column) {
        return literalForColumn(value, types.value(column), mappings.at(column)->allowsNull());
    };
    qint64 sent = 0;
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        if (!executeStatement(head + QStringLiteral(" VALUES ") + tuples.join(QStringLiteral(", ")), batchError))
            return false;
        // Counted after the statement succeeded, so a failed batch is left out: if two batches of
        // 500 pass and the third fails, the message speaks of 1000 rows.
        sent += tuples.size();
        return true;
    };
    QBError insertError;
    if (insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchSize, literal, runStatement, &insertError))
        return true;
    // With a generate-only file handle the error is passed on unchanged, without the note about
    // rows staying on the server.
    if (settings().generateOnlyFileHandle()) {
        QBSetError(error, insertError);
        return false;
    }
    // Nothing can take the batches back: the user learns what stayed.
    const QString table = settings().targetTable() && !settings().targetTable()->tablePath().isEmpty()
                              ? settings().targetTable()->tablePath().last()
                              : QStringLiteral("the table");
    // A cancel also arrives here as a failed insertRowsInBatches; the settings tell the two apart
    // for the wording.
    const bool cancelled = settings().isCancelled();
    QString holdings = QStringLiteral("ClickHouse cannot roll back: the %1 row%2 sent before the %3 stay in “%4”.")
                           .arg(QString::number(sent), sent == 1 ? QString() : QStringLiteral("s"),
                                cancelled ? QStringLiteral("cancel") : QStringLiteral("failure"), table);
    // Emptying the table cannot be undone either, so the message mentions it even when no row was
    // sent.
    if (settings().truncateTable())
        holdings += QStringLiteral(" Its earlier rows were deleted before the import began.");
    QBSetError(error, withRowsStayed(insertError, holdings));
    return false;
}
