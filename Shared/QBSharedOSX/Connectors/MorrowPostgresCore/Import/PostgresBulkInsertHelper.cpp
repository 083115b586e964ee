#include "Import/PostgresBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Extensions/StringBoolValue.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QIODevice>

namespace {

QString quotedText(const QString& text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// The number a text spells in the locale, as a plain SQL numeric literal;
// nothing when it spells none. Currency signs and grouping go.
std::optional<QString> numberLiteral(const QString& text, const QLocale& locale)
{
    QString number = text;
    number.remove(u'$');
    if (!locale.currencySymbol().isEmpty())
        number.remove(locale.currencySymbol());
    number = number.trimmed();
    number.remove(locale.groupSeparator());
    if (locale.decimalPoint() != QLatin1String("."))
        number.replace(locale.decimalPoint(), QStringLiteral("."));
    if (!locale.negativeSign().isEmpty() && locale.negativeSign() != QLatin1String("-"))
        number.replace(locale.negativeSign(), QStringLiteral("-"));
    if (QBEditRowHelper::isNumericLiteral(number))
        return number;
    return std::nullopt;
}

} // namespace

PostgresBulkInsertHelper::PostgresBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                                   const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings),
      m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

PostgresBulkInsertHelper::~PostgresBulkInsertHelper() = default;

bool PostgresBulkInsertHelper::isNumericType(const QString& type)
{
    static const QStringList words{
        QStringLiteral("smallint"),    QStringLiteral("integer"),          QStringLiteral("boolean"),
        QStringLiteral("bigint"),      QStringLiteral("decimal"),          QStringLiteral("numeric"),
        QStringLiteral("real"),        QStringLiteral("double precision"), QStringLiteral("smallserial"),
        QStringLiteral("serial"),      QStringLiteral("bigserial")};
    const QString lowered = type.toLower();
    // "bool" is PostgreSQL's own name of boolean.
    if (lowered == QLatin1String("bool"))
        return true;
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return lowered.contains(word); });
}

QString PostgresBulkInsertHelper::literalForValue(const QVariant& value, const QBImportColumnMapping& mapping,
                                                  bool numeric, const MorrowEscapingProtocol& escaper,
                                                  const QLocale& locale)
{
    const QString type = mapping.inferredType().toLower();
    const bool isText = value.metaType().id() == QMetaType::QString;
    if (isText && type.contains(QLatin1String("timestamp")) && value.toString().isEmpty())
        return QStringLiteral("DEFAULT");
    if (isText && numeric) {
        const QString trimmed = value.toString().trimmed();
        // An empty cell is no value: NULL where allowed, else the server judges ''.
        if (trimmed.isEmpty())
            return mapping.allowsNull() ? QStringLiteral("NULL") : QStringLiteral("''");
        if (type == QLatin1String("boolean") || type == QLatin1String("bool")) {
            QString flag = trimmed;
            flag.remove(u',');
            flag.remove(u'$');
            return QBString::boolValue(flag) ? QStringLiteral("true") : QStringLiteral("false");
        }
        if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}'))
            return QStringLiteral("(%1::%2)").arg(quotedText(trimmed), mapping.inferredType());
        // Anything that reads as no number goes quoted, so the server rejects it as data.
        return numberLiteral(trimmed, locale).value_or(quotedText(trimmed));
    }
    if (isQBNull(value))
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value)) {
        if (mapping.allowsNull())
            return QStringLiteral("NULL");
        return quotedText(value.value<QBNullPlaceholder>().originalString());
    }
    const QString literal = escaper.escapeColumnValue(value);
    return literal.isEmpty() ? QStringLiteral("''") : literal;
}

bool PostgresBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                          QBError* error)
{
    const QList<QBImportColumnMappingPtr> mappings = insertedMappings();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QLocale locale;
    QList<bool> numericFlags;
    QStringList names;
    QStringList keyNames;
    QStringList assignments;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        numericFlags.append(isNumericType(mapping->mappedColumnType().value_or(mapping->inferredType())));
        const QString name = escaper->escapeObject(mapping->mappedColumnName().value_or(QString()));
        names.append(name);
        if (mapping->isPrimaryKey())
            keyNames.append(name);
        else
            assignments.append(QStringLiteral("%1 = EXCLUDED.%1").arg(name));
    }
    const QString escapedTable = escapedTargetTable(*escaper);
    const QString prefix = QStringLiteral("INSERT INTO %1 (%2)").arg(escapedTable, names.join(u','));
    const QString conflict = settings().insertMode() == SQLBulkInsertMode::insertOrReplace && !keyNames.isEmpty()
                                     && !assignments.isEmpty()
                                 ? QStringLiteral("\nON CONFLICT (%1) DO UPDATE SET %2")
                                       .arg(keyNames.join(QStringLiteral(", ")), assignments.join(QStringLiteral(", ")))
                                 : QString();
    const auto literal = [&](const QVariant& value, qsizetype column) {
        return literalForValue(value, *mappings.at(column), numericFlags.at(column), *escaper, locale);
    };
    const auto runStatement = [&](const QStringList& tuples, QBError* batchError) {
        return executeStatement(prefix + QStringLiteral(" VALUES\n") + tuples.join(QStringLiteral(",\n")) + conflict + u';',
                                batchError);
    };
    return runInTransaction(
        QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("ROLLBACK"), escapedTable,
        [&](QBError* insertError) {
            return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal,
                                       runStatement, insertError);
        },
        error);
}
