#include "Import/SQLiteBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Wrapper/SQLiteDatabase.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLiteEscaper.h"
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QStringEncoder>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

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

// Progress goes out at most once per hundredth of the rows, or after this long.
constexpr auto progressInterval = std::chrono::milliseconds(100);

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// How one value goes to its parameter; texts sit in the row's UTF-8 buffer.
struct Binding {
    enum Kind { Null, Integer, Real, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Reports progress the way the insert promises: the first row, then in steps.
class ProgressThrottle {
public:
    ProgressThrottle(const MorrowBulkInsertProtocol::ProgressBlock& block, qsizetype count)
        : m_block(block), m_count(count), m_step(std::max<qsizetype>(1, count / 100))
    {
    }
    void row(qsizetype index)
    {
        if (!m_block)
            return;
        const bool stepped = index - m_lastIndex >= m_step || index == 0;
        // The clock is read only now and then: it is not free per row.
        if (!stepped && (index & 63) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!stepped && now - m_lastTime < progressInterval)
            return;
        m_lastIndex = index;
        m_lastTime = now;
        m_block(double(index) / double(m_count) * 100.0, QString());
    }

private:
    const MorrowBulkInsertProtocol::ProgressBlock& m_block;
    qsizetype m_count;
    qsizetype m_step;
    qsizetype m_lastIndex = 0;
    std::chrono::steady_clock::time_point m_lastTime = std::chrono::steady_clock::now();
};

// The parameter form of literalForValue(): the same values, the same
// column rules, nothing where no literal exists. Texts are appended to the
// buffer as UTF-8.
bool bindingForValue(const QVariant& value, bool numeric, bool allowsNull, QStringEncoder& encoder,
                     QByteArray& buffer, qsizetype& used, Binding* binding)
{
    const auto text = [&](QStringView view) {
        const qsizetype room = used + view.size() * 3;
        if (buffer.size() < room)
            buffer.resize(std::max(room, buffer.size() * 2));
        char* const start = buffer.data() + used;
        const char* const end = encoder.appendToBuffer(start, view);
        *binding = {Binding::Text, 0, 0, used, qsizetype(end - start)};
        used += binding->length;
        return true;
    };
    if (isQBNullPlaceholder(value)) {
        if (allowsNull) {
            *binding = {};
            return true;
        }
        return text(value.value<QBNullPlaceholder>().originalString());
    }
    if (isQBNull(value)) {
        *binding = {};
        return allowsNull;
    }
    if (QBVariant::isNumber(value)) {
        const std::optional<QString> numberText = QBVariant::numberText(value);
        if (!numberText)
            return false;
        if (!numeric)
            return text(*numberText);
        switch (QBVariant::numberKind(value)) {
        case QBVariant::NumberKind::Boolean:
        case QBVariant::NumberKind::Signed:
            *binding = {Binding::Integer, value.toLongLong(), 0, 0, 0};
            return true;
        case QBVariant::NumberKind::Unsigned:
            // Past the largest integer SQLite reads the literal as a real, too.
            if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
                *binding = {Binding::Integer, value.toLongLong(), 0, 0, 0};
            else
                *binding = {Binding::Real, 0, value.toDouble(), 0, 0};
            return true;
        case QBVariant::NumberKind::Floating:
            *binding = {Binding::Real, 0, value.toDouble(), 0, 0};
            return true;
        case QBVariant::NumberKind::Decimal:
        case QBVariant::NumberKind::None:
            // Its exact text: the numeric column's affinity makes it a number.
            return text(*numberText);
        }
        return false;
    }
    // An empty text stays empty: it became NULL already when the user asked for that.
    if (value.metaType().id() == QMetaType::QString)
        return text(*static_cast<const QString*>(value.constData()));
    return false;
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
    // An empty text stays empty whatever the column: every row keeps one meaning.
    if (value.metaType().id() == QMetaType::QString)
        return quoted(value.toString());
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
            QBLog(
                QStringLiteral("Truncate failed: %1").arg(truncateError.localizedDescription()));
            return fail(truncateError);
        }
    }

    const qsizetype count = rows.size();
    ProgressThrottle progress(progressBlock, count);
    const auto valueError = [&](qsizetype rowNumber, qsizetype column, const QVariant& value) {
        const QString message = (isQBNull(value) && !nullFlags.at(column))
                                    ? QStringLiteral("Row %1: column %2 does not allow NULL.")
                                    : QStringLiteral("Row %1: the value for column %2 cannot be written to the column.");
        return makeError(message.arg(rowNumber).arg(displayNames.at(column)), std::nullopt);
    };
    const auto columnCountError = [&](qsizetype rowNumber, qsizetype values) {
        return makeError(
            QStringLiteral("Row %1 has %2 values for %3 columns.").arg(rowNumber).arg(values).arg(mappings.size()),
            std::nullopt);
    };

    // Against the open database: one prepared statement, bound and stepped per row.
    const auto sqliteClient = std::dynamic_pointer_cast<SQLiteClient>(client());
    const auto details = sqliteClient ? sqliteClient->sqliteDbc() : nullptr;
    const std::shared_ptr<SQLiteDatabase> database = details ? details->wrapperDatabase() : nullptr;
    // Rows go through the raw handle: a working copy not made yet is made
    // first (the transaction above has done it already, unless it failed).
    if (database && !settings().generateOnlyFileHandle()) {
        QBError moveError;
        if (!database->prepareForWriting(&moveError))
            return fail(moveError);
    }
    sqlite3* const handle = database ? database->sqliteHandle() : nullptr;
    if (!settings().generateOnlyFileHandle() && handle) {
        QStringList parameters;
        for (qsizetype column = 0; column < mappings.size(); ++column)
            parameters.append(QStringLiteral("?"));
        const QString sql = head + QStringLiteral(" VALUES (") + parameters.join(u',') + u')';
        const QByteArray sqlBytes = sql.toUtf8();
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(handle, sqlBytes.constData(), int(sqlBytes.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                               nullptr)
            != SQLITE_OK) {
            sqlite3_finalize(prepared);
            return fail(makeErrorFromError(database->lastError(), sql));
        }
        StatementPtr statement(prepared);
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        QByteArray buffer;
        QList<Binding> bindings(mappings.size());
        for (qsizetype index = 0; index < count; ++index) {
            progress.row(index);
            const QVariantList& row = rows.at(index);
            const qsizetype rowNumber = index + 1;
            if (row.size() != mappings.size())
                return fail(columnCountError(rowNumber, row.size()));
            qsizetype used = 0;
            for (qsizetype column = 0; column < row.size(); ++column) {
                if (!bindingForValue(row.at(column), numericFlags.at(column), nullFlags.at(column), encoder, buffer,
                                     used, &bindings[column]))
                    return fail(valueError(rowNumber, column, row.at(column)));
            }
            // Bound only now: the buffer may have moved while it grew.
            for (qsizetype column = 0; column < bindings.size(); ++column) {
                const Binding& binding = bindings.at(column);
                const int parameter = int(column + 1);
                switch (binding.kind) {
                case Binding::Null:
                    sqlite3_bind_null(statement.get(), parameter);
                    break;
                case Binding::Integer:
                    sqlite3_bind_int64(statement.get(), parameter, binding.integer);
                    break;
                case Binding::Real:
                    sqlite3_bind_double(statement.get(), parameter, binding.real);
                    break;
                case Binding::Text:
                    sqlite3_bind_text64(statement.get(), parameter, buffer.constData() + binding.offset,
                                        sqlite3_uint64(binding.length), SQLITE_STATIC, SQLITE_UTF8);
                    break;
                }
            }
            const int result = sqlite3_step(statement.get());
            if (result != SQLITE_DONE) {
                const QBError cause = database->lastError();
                sqlite3_reset(statement.get());
                return fail(QBError::withDescription(
                    cause.domain(), cause.code(),
                    QStringLiteral("Row %1: %2").arg(rowNumber).arg(cause.localizedDescription())));
            }
            sqlite3_reset(statement.get());
        }
        statement.reset();
        QBError commitError;
        if (!client()->commitTransaction(&commitError))
            return fail(commitError);
        return true;
    }

    // Into the generate-only file (or through a client without a database
    // handle): multi-row statements of literals.
    QStringList pending;
    const auto writePending = [&](QBError* statementError) {
        const QString statement = head + QStringLiteral(" VALUES ") + pending.join(QStringLiteral(",\r\n")) + u';';
        pending.clear();
        return executeStatement(statement, statementError);
    };

    for (qsizetype index = 0; index < count; ++index) {
        progress.row(index);
        const QVariantList& row = rows.at(index);
        const qsizetype rowNumber = index + 1;
        if (row.size() != mappings.size())
            return fail(columnCountError(rowNumber, row.size()));
        QStringList literals;
        literals.reserve(row.size());
        for (qsizetype column = 0; column < row.size(); ++column) {
            const QVariant& value = row.at(column);
            const std::optional<QString> literal = literalForValue(value, numericFlags.at(column), nullFlags.at(column));
            if (!literal || literal->isEmpty())
                return fail(valueError(rowNumber, column, value));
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
