#include "Import/PostgresBulkInsertHelper.h"

#include "Client/PostgresConnection.h"
#include "Client/PostgresCopyStream.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/MorrowBulkLoadText.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Extensions/StringBoolValue.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>

namespace {

QString quotedText(const QString& text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

// The locale's signs a number text may carry, read once for all the rows.
struct PostgresNumberSigns {
    explicit PostgresNumberSigns(const QLocale& locale)
        : currency(locale.currencySymbol()), group(locale.groupSeparator()), point(locale.decimalPoint()),
          negative(locale.negativeSign())
    {
        // Digits with a period and a minus read as themselves in this locale.
        plainDecimals = point == QLatin1String(".") && group != QLatin1String(".") && negative == QLatin1String("-");
    }
    QString currency;
    QString group;
    QString point;
    QString negative;
    bool plainDecimals = false;
};

// The number a text spells in the locale, as a plain SQL numeric literal;
// nothing when it spells none. Currency signs and grouping go.
std::optional<QString> numberLiteral(const QString& text, const PostgresNumberSigns& signs)
{
    QString number = text;
    number.remove(u'$');
    if (!signs.currency.isEmpty())
        number.remove(signs.currency);
    number = number.trimmed();
    number.remove(signs.group);
    if (signs.point != QLatin1String("."))
        number.replace(signs.point, QStringLiteral("."));
    if (!signs.negative.isEmpty() && signs.negative != QLatin1String("-"))
        number.replace(signs.negative, QStringLiteral("-"));
    if (QBEditRowHelper::isNumericLiteral(number))
        return number;
    return std::nullopt;
}

// A number literal as the INSERT writes it. A zero with a minus goes
// quoted: bare, it is the integer zero, whose sign a float column loses;
// quoted, the column's own input reads it (a float keeps the sign, every
// other type its zero).
QString signedZeroQuoted(const QString& literal)
{
    if (!literal.startsWith(u'-'))
        return literal;
    for (const QChar c : literal) {
        if (c == u'e' || c == u'E')
            break;
        if (c >= u'1' && c <= u'9')
            return literal;
    }
    return quotedText(literal);
}

// Whether the text is digits with at most a leading minus and one period
// between digits: then it is its own literal, read as numberLiteral reads it
// (in a locale whose signs are the plain ones for a fraction).
bool isPlainNumberText(const QString& text, bool fractions)
{
    const qsizetype size = text.size();
    qsizetype index = size > 0 && text.at(0) == u'-' ? 1 : 0;
    if (index == size)
        return false;
    bool period = false;
    bool digitBefore = false;
    for (; index < size; ++index) {
        const char16_t c = text.at(index).unicode();
        if (c >= u'0' && c <= u'9') {
            digitBefore = true;
            continue;
        }
        if (c != u'.' || !fractions || period || !digitBefore)
            return false;
        period = true;
        digitBefore = false;
    }
    return digitBefore;
}

// A type whose input reads whole numbers only: a literal with a fraction or
// an exponent is rounded by the INSERT's assignment, refused by COPY's input.
bool isWholeNumberType(const QString& loweredType)
{
    static const QStringList words{QStringLiteral("smallint"), QStringLiteral("integer"), QStringLiteral("bigint"),
                                   QStringLiteral("int2"),     QStringLiteral("int4"),    QStringLiteral("int8"),
                                   QStringLiteral("serial")};
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return loweredType.contains(word); });
}

// The line of the COPY the server names in its context ("COPY items, line
// 3, column id: …"); 0 when it names none.
qint64 refusedCopyLine(const QString& context, const QString& relation)
{
    const QString prefix = QStringLiteral("COPY ") + relation + QStringLiteral(", ");
    if (!context.startsWith(prefix))
        return 0;
    static const QRegularExpression line(QStringLiteral("^\\S+ (\\d+)"));
    const QRegularExpressionMatch match = line.match(QStringView(context).mid(prefix.size()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// What the COPY of a column needs to know of its mapping, read once.
struct PostgresCopyColumn {
    bool allowsNull = true;
    bool numeric = false;
    bool timestamp = false;
    bool boolean = false;
    bool wholeNumber = false;
    // The array cast the INSERT writes names the column's own type.
    bool arrayOfColumnType = false;
};

// What COPY is given for a value: its field appended to the row, the column
// left to its default (the INSERT's DEFAULT), or nothing when only the
// INSERT's literal gives the value. Follows literalForValue case by case.
enum class PostgresCopyField { Written, Default, Unsupported };

PostgresCopyField copyFieldForValue(const QVariant& value, const PostgresCopyColumn& column,
                                    const PostgresNumberSigns& signs, QByteArray& row)
{
    const bool isText = value.metaType().id() == QMetaType::QString;
    if (isText && column.timestamp && static_cast<const QString*>(value.constData())->isEmpty())
        return PostgresCopyField::Default;
    if (isText && column.numeric) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (isPlainNumberText(text, signs.plainDecimals) && !column.boolean) {
            if (column.wholeNumber && text.contains(u'.'))
                return PostgresCopyField::Unsupported;
            row.append(text.toLatin1());
            return PostgresCopyField::Written;
        }
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            if (column.allowsNull)
                MorrowBulkLoadText::appendNull(row);
            return PostgresCopyField::Written;
        }
        if (column.boolean) {
            QString flag = trimmed;
            flag.remove(u',');
            flag.remove(u'$');
            row.append(QBString::boolValue(flag) ? "true" : "false");
            return PostgresCopyField::Written;
        }
        if (trimmed.startsWith(u'{') && trimmed.endsWith(u'}')) {
            // The INSERT casts the array to the type the import inferred; COPY
            // reads it as the column's.
            if (!column.arrayOfColumnType)
                return PostgresCopyField::Unsupported;
            MorrowBulkLoadText::appendField(row, trimmed);
            return PostgresCopyField::Written;
        }
        if (const std::optional<QString> number = numberLiteral(trimmed, signs)) {
            // The INSERT's assignment rounds a fraction; COPY's input refuses it.
            if (column.wholeNumber && (number->contains(u'.') || number->contains(u'e') || number->contains(u'E')))
                return PostgresCopyField::Unsupported;
            row.append(number->toLatin1());
            return PostgresCopyField::Written;
        }
        // The server refuses it as data, as it refuses the INSERT's literal.
        MorrowBulkLoadText::appendField(row, trimmed);
        return PostgresCopyField::Written;
    }
    if (isQBNull(value)) {
        MorrowBulkLoadText::appendNull(row);
        return PostgresCopyField::Written;
    }
    if (isQBNullPlaceholder(value)) {
        if (column.allowsNull)
            MorrowBulkLoadText::appendNull(row);
        else
            MorrowBulkLoadText::appendField(row, value.value<QBNullPlaceholder>().originalString());
        return PostgresCopyField::Written;
    }
    if (!isText)
        return PostgresCopyField::Unsupported;
    MorrowBulkLoadText::appendField(row, *static_cast<const QString*>(value.constData()));
    return PostgresCopyField::Written;
}

} // namespace

PostgresBulkInsertHelper::PostgresBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client,
                                                   const ImportHelperSettings& settings)
    : SQLBulkInsertBase(std::move(client), settings),
      m_batchInsertSize(settings.batchSize() == 0 ? defaultBatchInsertSize : settings.batchSize())
{
}

PostgresBulkInsertHelper::~PostgresBulkInsertHelper() = default;

bool PostgresBulkInsertHelper::takesCopyAsInserts(const QString& escapedTable,
                                                  const QList<QBImportColumnMappingPtr>& mappings,
                                                  const MorrowEscapingProtocol& escaper)
{
    // COPY skips what an INSERT goes through: rules, a value refused for a
    // column the server makes (an identity always generated, a generated
    // column), statement triggers (fired once a COPY, once an INSERT
    // statement); and it takes no view.
    QStringList names;
    for (const QBImportColumnMappingPtr& mapping : mappings)
        names.append(escaper.escapeStringLiteral(mapping->mappedColumnName().value_or(QString())));
    const QString sql =
        QStringLiteral("SELECT c.relkind IN ('r', 'p')"
                       " AND NOT EXISTS (SELECT 1 FROM pg_rewrite r WHERE r.ev_class = c.oid AND r.ev_type = '3')"
                       " AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND NOT t.tgisinternal"
                       " AND (t.tgtype & 1) = 0 AND (t.tgtype & 4) <> 0)"
                       " AND NOT EXISTS (SELECT 1 FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0"
                       " AND NOT a.attisdropped AND (a.attidentity = 'a' OR a.attgenerated <> '')"
                       " AND a.attname = ANY (ARRAY[%2]::text[]))"
                       " FROM pg_class c WHERE c.oid = to_regclass(%1)")
            .arg(escaper.escapeStringLiteral(escapedTable), names.join(u','));
    QBError error;
    const std::shared_ptr<DatabaseResultSet> rows = client()->executeQuery(sql, &error);
    if (!rows || !rows->next(&error))
        return false;
    const bool takes = rows->boolForColumnIndex(0).toBool();
    while (rows->next(nullptr)) {
    }
    return takes;
}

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
        if (const std::optional<QString> number = numberLiteral(trimmed, PostgresNumberSigns(locale)))
            return signedZeroQuoted(*number);
        return quotedText(trimmed);
    }
    if (isQBNull(value))
        return QStringLiteral("NULL");
    if (isQBNullPlaceholder(value)) {
        if (mapping.allowsNull())
            return QStringLiteral("NULL");
        return quotedText(value.value<QBNullPlaceholder>().originalString());
    }
    // A JSON true or false: a boolean takes no 1 or 0, and a text keeps the
    // word the file has.
    if (value.metaType().id() == QMetaType::Bool) {
        const bool flag = value.toBool();
        const QString columnType = mapping.mappedColumnType().value_or(mapping.inferredType()).toLower();
        if (columnType == QLatin1String("boolean") || columnType == QLatin1String("bool"))
            return flag ? QStringLiteral("true") : QStringLiteral("false");
        if (numeric)
            return flag ? QStringLiteral("1") : QStringLiteral("0");
        return flag ? QStringLiteral("'true'") : QStringLiteral("'false'");
    }
    const QString literal = escaper.escapeColumnValue(value);
    if (QBVariant::isNumber(value))
        return signedZeroQuoted(literal);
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
    // Rows without an upsert go to the server through COPY; a statement
    // file gets the INSERTs a user can run.
    const bool copies = conflict.isEmpty() && !settings().generateOnlyFileHandle() && client()
                        && takesCopyAsInserts(escapedTable, mappings, *escaper);
    return runInTransaction(
        QStringLiteral("BEGIN"), QStringLiteral("END"), QStringLiteral("ROLLBACK"), escapedTable,
        [&](QBError* insertError) {
            if (copies)
                return copyRows(nextBatch, progressBlock, mappings, numericFlags, names, escapedTable, locale, literal,
                                runStatement, insertError);
            return insertRowsInBatches(nextBatch, progressBlock, mappings.size(), m_batchInsertSize, literal,
                                       runStatement, insertError);
        },
        error);
}

bool PostgresBulkInsertHelper::copyRows(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                                        const QList<QBImportColumnMappingPtr>& mappings, const QList<bool>& numericFlags,
                                        const QStringList& names, const QString& escapedTable, const QLocale& locale,
                                        const std::function<QString(const QVariant&, qsizetype)>& literal,
                                        const std::function<bool(const QStringList&, QBError*)>& runStatement,
                                        QBError* error)
{
    const qsizetype columnCount = mappings.size();
    const QString relation = settings().targetTable() ? settings().targetTable()->tablePath().value(
                                                            settings().targetTable()->tablePath().size() - 1)
                                                      : QString();
    const PostgresNumberSigns signs(locale);
    QList<PostgresCopyColumn> columns;
    for (qsizetype column = 0; column < columnCount; ++column) {
        const QBImportColumnMapping& mapping = *mappings.at(column);
        const QString type = mapping.inferredType().toLower();
        const QString columnType = mapping.mappedColumnType().value_or(mapping.inferredType()).toLower();
        PostgresCopyColumn facts;
        facts.allowsNull = mapping.allowsNull();
        facts.numeric = numericFlags.at(column);
        facts.timestamp = type.contains(QLatin1String("timestamp"));
        facts.boolean = type == QLatin1String("boolean") || type == QLatin1String("bool");
        facts.wholeNumber = isWholeNumberType(columnType);
        facts.arrayOfColumnType = columnType == type;
        columns.append(facts);
    }
    PostgresCopyStream copy(*client());
    // The columns the open COPY leaves to their defaults (a timestamp given
    // no text), and the row it started at.
    QList<bool> defaulted;
    qint64 firstCopiedRow = 0;
    // Rows COPY cannot take as the INSERT would: they go as INSERTs, in order.
    QStringList tuples;
    QByteArray row;
    QList<bool> rowDefaulted(columnCount, false);
    qint64 rowNumber = 0;

    const auto endCopy = [&](QBError* endError) {
        if (!copy.isOpen())
            return true;
        QString context;
        QBError refused;
        if (copy.end(&refused, &context))
            return true;
        const qint64 line = refusedCopyLine(context, relation);
        if (line > 0) {
            QVariantMap info = refused.userInfo();
            info.insert(QBLocalizedDescriptionKey, QStringLiteral("%1\n\nRow %2 of the import was refused.")
                                                      .arg(refused.localizedDescription(),
                                                           QString::number(firstCopiedRow + line - 1)));
            refused = QBError(refused.domain(), refused.code(), info);
        }
        QBSetError(endError, refused);
        return false;
    };
    const auto flushInserts = [&](QBError* flushError) {
        return tuples.isEmpty() || runStatement(std::exchange(tuples, {}), flushError);
    };
    const auto failWith = [&](const QBError& failure) {
        copy.abort(failure.localizedDescription());
        QBSetError(error, failure);
        return false;
    };

    for (;;) {
        QBError sourceError;
        std::optional<MorrowBulkInsertProtocol::Batch> batch = nextBatch(&sourceError);
        if (!batch) {
            if (sourceError)
                return failWith(sourceError);
            break;
        }
        for (const QVariantList& values : std::as_const(batch->rows)) {
            ++rowNumber;
            if (values.size() > columnCount)
                return failWith(makeError(QStringLiteral("Row %1 has %2 values for %3 columns.")
                                              .arg(rowNumber)
                                              .arg(values.size())
                                              .arg(columnCount),
                                          std::nullopt));
            row.clear();
            bool copied = values.size() == columnCount;
            bool first = true;
            for (qsizetype column = 0; copied && column < columnCount; ++column) {
                const qsizetype mark = row.size();
                if (!first)
                    row.append(MorrowBulkLoadText::fieldSeparator);
                const PostgresCopyField field = copyFieldForValue(values.at(column), columns.at(column), signs, row);
                rowDefaulted[column] = field == PostgresCopyField::Default;
                if (field == PostgresCopyField::Default)
                    row.truncate(mark);
                else
                    first = false;
                copied = field != PostgresCopyField::Unsupported;
            }
            if (!copied) {
                QBError runError;
                if (!endCopy(&runError))
                    return failWith(runError);
                QStringList literals;
                for (qsizetype column = 0; column < values.size(); ++column)
                    literals.append(literal(values.at(column), column));
                tuples.append(u'(' + literals.join(u',') + u')');
                if (quint64(tuples.size()) >= m_batchInsertSize && !flushInserts(&runError))
                    return failWith(runError);
                continue;
            }
            QBError runError;
            if (copy.isOpen() && rowDefaulted != defaulted && !endCopy(&runError))
                return failWith(runError);
            if (!copy.isOpen()) {
                if (!flushInserts(&runError))
                    return failWith(runError);
                QStringList given;
                for (qsizetype column = 0; column < columnCount; ++column) {
                    if (!rowDefaulted.at(column))
                        given.append(names.at(column));
                }
                // A row of defaults only: COPY needs a column, the INSERT has one.
                if (given.isEmpty()) {
                    tuples.append(QStringLiteral("(%1)").arg(QStringList(columnCount, QStringLiteral("DEFAULT")).join(u',')));
                    continue;
                }
                const QString statement =
                    QStringLiteral("COPY %1 (%2) FROM STDIN").arg(escapedTable, given.join(u','));
                if (!copy.start(statement, &runError))
                    return failWith(makeErrorFromError(runError, statement));
                defaulted = rowDefaulted;
                firstCopiedRow = rowNumber;
            }
            copy.rows().append(row);
            copy.rows().append(MorrowBulkLoadText::rowEnd);
            if (!copy.send(false, &runError)) {
                // The server's own reason, when it ended the COPY early.
                QBError refused;
                if (!endCopy(&refused))
                    return failWith(refused);
                return failWith(runError);
            }
        }
        if (progressBlock)
            progressBlock(batch->percent, QString());
    }
    QBError runError;
    if (!endCopy(&runError) || !flushInserts(&runError))
        return failWith(runError);
    return true;
}
