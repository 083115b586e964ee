#include "Import/SQLiteBulkInsertHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Wrapper/SQLiteDatabase.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Escaping/SQLiteEscaper.h"
#include <MorrowCore/Export/QBExporter.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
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
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <cmath>
#include <limits>
#include <memory>

namespace {

const QStringList& numericTypePrefixes()
{
    static const QStringList prefixes{
        QStringLiteral("int"),     QStringLiteral("bigint"),     QStringLiteral("smallint"),
        QStringLiteral("money"),   QStringLiteral("smallmoney"), QStringLiteral("numeric"),
        QStringLiteral("decimal"), QStringLiteral("float"),      QStringLiteral("real"),
        QStringLiteral("double")};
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
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    qint64 integer = 0;
    double real = 0;
    qsizetype offset = 0;
    qsizetype length = 0;
};

// Reports progress the way the insert promises: the first row, then once
// per point or after 100 ms. Within a batch the percentage moves
// evenly from where the last batch ended to where this one does.
class ProgressThrottle {
public:
    explicit ProgressThrottle(const MorrowBulkInsertProtocol::ProgressBlock& block) : m_block(block) {}
    void beginBatch(double endPercent, qsizetype rows)
    {
        m_start = m_end;
        m_end = endPercent;
        m_rows = std::max<qsizetype>(1, rows);
    }
    void row(qsizetype indexInBatch)
    {
        if (!m_block)
            return;
        const double percent = m_start + (m_end - m_start) * double(indexInBatch) / double(m_rows);
        // One report per whole point crossed.
        const bool stepped = m_first || std::floor(percent) > std::floor(m_lastPercent);
        // The clock is read only now and then: it is not free per row.
        if (!stepped && (indexInBatch & 63) != 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!stepped && now - m_lastTime < progressInterval)
            return;
        m_first = false;
        m_lastPercent = percent;
        m_lastTime = now;
        m_block(percent, QString());
    }

private:
    const MorrowBulkInsertProtocol::ProgressBlock& m_block;
    double m_start = 0;
    double m_end = 0;
    qsizetype m_rows = 1;
    bool m_first = true;
    double m_lastPercent = 0;
    std::chrono::steady_clock::time_point m_lastTime = std::chrono::steady_clock::now();
};

// The integer a text spells exactly as SQLite writes integers: an optional
// minus and digits without a leading zero (and no "-0"), within 64 bits.
// Every numeric affinity stores such a text as that very number.
std::optional<qint64> canonicalInteger(QStringView text)
{
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 19 || (digits.front() == u'0' && (digits.size() > 1 || negative)))
        return std::nullopt;
    quint64 magnitude = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(c.unicode() - u'0');
    }
    // 19 digits never overflow 64 unsigned bits; the sign's range is checked here.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

// The infinity a text spells as the exports write one ("inf", "-inf"), or
// as SQLite's shell and other engines do ("Inf", "Infinity"), letter case
// ignored. SQLite keeps such a word as text even in a REAL column, so an
// exported infinity would come back as the text 'inf'.
std::optional<double> infinityOfText(QStringView text)
{
    if (text.size() < 3 || text.size() > 9)
        return std::nullopt;
    const bool negative = text.front() == u'-';
    const QStringView word = negative || text.front() == u'+' ? text.mid(1) : text;
    if (word.compare(QLatin1String("inf"), Qt::CaseInsensitive) != 0
        && word.compare(QLatin1String("infinity"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

bool isInfinite(const QVariant& value)
{
    return QBVariant::numberKind(value) == QBVariant::NumberKind::Floating && std::isinf(value.toDouble());
}

// The parameter form of literalForValue(): the same values, the same
// column rules, nothing where no literal exists. Texts are appended to the
// buffer as UTF-8.
bool bindingForValue(const QVariant& value, bool numeric, bool binary, bool allowsNull, QStringEncoder& encoder,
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
    // Texts first: nearly every value of a file is one. An empty text stays
    // empty: it became NULL already when the user asked for that.
    if (value.metaType().id() == QMetaType::QString) {
        const QString& string = *static_cast<const QString*>(value.constData());
        if (binary) {
            if (const std::optional<QByteArray> bytes = QBExporter::bytesOfGenericTextForm(string)) {
                if (buffer.size() < used + bytes->size())
                    buffer.resize(std::max(used + bytes->size(), buffer.size() * 2));
                std::copy(bytes->cbegin(), bytes->cend(), buffer.begin() + used);
                *binding = {Binding::Blob, 0, 0, used, bytes->size()};
                used += bytes->size();
                return true;
            }
        }
        // Bound as the integer a numeric column would make of the text anyway.
        if (numeric) {
            if (const std::optional<qint64> integer = canonicalInteger(string)) {
                *binding = {Binding::Integer, *integer, 0, 0, 0};
                return true;
            }
            if (const std::optional<double> infinity = infinityOfText(string)) {
                *binding = {Binding::Real, 0, *infinity, 0, 0};
                return true;
            }
            if (const std::optional<QString> number = QBCSVDataTypeDetector::plainNumberOfGroupedText(string))
                return text(*number);
        }
        return text(string);
    }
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
        if (!numberText) {
            // A REAL infinity; NaN would be stored as NULL.
            if (!numeric || !isInfinite(value))
                return false;
            *binding = {Binding::Real, 0, value.toDouble(), 0, 0};
            return true;
        }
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
    return false;
}

// The parameters of a batch's rows, columns side by side, row after row;
// texts sit in the buffer. A row that cannot be bound ends the batch: rows
// counts those before it and error says why.
struct BoundRows {
    QByteArray buffer;
    std::vector<Binding> bindings;
    qsizetype rows = 0;
    double percent = 0;
    QBError error;
};

// Rows one INSERT statement takes at most (fewer when the table's columns
// would pass the parameter limit).
constexpr int rowsPerInsertStatement = 32;

// Batches bound ahead of the statement at most.
constexpr size_t boundBatchesAhead = 3;

// Pulls the batches and binds their rows on a thread of its own, so that
// the thread stepping the statement only binds and steps. The rows are
// freed there too.
class BindingPipeline {
public:
    using Source = std::function<std::optional<MorrowBulkInsertProtocol::Batch>()>;
    // Fills one row's bindings; a null error when every value fits.
    using RowBinder = std::function<QBError(const QVariantList& row, qsizetype rowNumber, QStringEncoder& encoder,
                                            QByteArray& buffer, qsizetype& used, Binding* bindings)>;

    BindingPipeline(Source source, RowBinder binder, qsizetype columns)
        : m_source(std::move(source)), m_binder(std::move(binder)), m_columns(columns), m_thread([this] { run(); })
    {
    }
    ~BindingPipeline() { stop(); }

    // The next bound batch, or nothing after the last one (or a failure of the source).
    std::optional<BoundRows> next()
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty())
            return std::nullopt;
        BoundRows rows = std::move(m_ready.front());
        m_ready.pop_front();
        guard.unlock();
        m_changed.notify_all();
        return rows;
    }
    // Ends the binding; after it the source is no longer called.
    void stop()
    {
        {
            std::lock_guard guard(m_lock);
            m_stopped = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        qsizetype rowsBefore = 0;
        bool failed = false;
        while (!failed) {
            std::optional<MorrowBulkInsertProtocol::Batch> batch = m_source();
            if (!batch)
                break;
            BoundRows bound;
            bound.percent = batch->percent;
            bound.bindings.resize(size_t(batch->rows.size() * m_columns));
            qsizetype used = 0;
            for (const QVariantList& row : std::as_const(batch->rows)) {
                bound.error = m_binder(row, rowsBefore + bound.rows + 1, encoder, bound.buffer, used,
                                       bound.bindings.data() + bound.rows * m_columns);
                if (!bound.error.isNull()) {
                    failed = true;
                    break;
                }
                ++bound.rows;
            }
            rowsBefore += bound.rows;
            batch.reset();
            std::unique_lock guard(m_lock);
            m_changed.wait(guard, [&] { return m_ready.size() < boundBatchesAhead || m_stopped; });
            if (m_stopped)
                break;
            m_ready.push_back(std::move(bound));
            guard.unlock();
            m_changed.notify_all();
        }
        {
            std::lock_guard guard(m_lock);
            m_finished = true;
        }
        m_changed.notify_all();
    }

    Source m_source;
    RowBinder m_binder;
    qsizetype m_columns;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<BoundRows> m_ready;
    bool m_stopped = false;
    bool m_finished = false;
    // Last, so that it starts once everything above is made.
    std::thread m_thread;
};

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

bool SQLiteBulkInsertHelper::isBinaryType(const QString& type)
{
    return type.contains(QLatin1String("blob"), Qt::CaseInsensitive);
}

std::optional<QString> SQLiteBulkInsertHelper::literalForValue(const QVariant& value, bool numeric, bool allowsNull,
                                                               bool binary) const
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
        // Nothing for NaN, which SQLite would store as NULL; the escaper
        // spells an infinity as SQLite reads one.
        const std::optional<QString> text = QBVariant::numberText(value);
        if (!text)
            return numeric && isInfinite(value) ? std::optional<QString>(escaper->escapeColumnValue(value)) : std::nullopt;
        if (numeric)
            return escaper->escapeColumnValue(value);
        // A text column keeps the number as its text rather than losing it:
        // "5" for a double 5, not the REAL literal "5.0".
        return quoted(*text);
    }
    // An empty text stays empty whatever the column: every row keeps one meaning.
    if (value.metaType().id() == QMetaType::QString) {
        if (binary) {
            if (const std::optional<QByteArray> bytes = QBExporter::bytesOfGenericTextForm(value.toString()))
                return escaper->escapeColumnValue(*bytes);
        }
        if (numeric) {
            if (const std::optional<double> infinity = infinityOfText(value.toString()))
                return escaper->escapeColumnValue(*infinity);
            if (const std::optional<QString> number = QBCSVDataTypeDetector::plainNumberOfGroupedText(value.toString()))
                return quoted(*number);
        }
        return quoted(value.toString());
    }
    return std::nullopt;
}

bool SQLiteBulkInsertHelper::bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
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
    QList<bool> binaryFlags;
    QList<bool> nullFlags;
    QStringList columnNames;
    QStringList displayNames;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        const QString name = mapping->mappedColumnName().value_or(QString());
        numericFlags.append(isNumericType(columnTypeOf(*mapping)));
        binaryFlags.append(isBinaryType(columnTypeOf(*mapping)));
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

    ProgressThrottle progress(progressBlock);
    // Rows are numbered from 1 across the batches.
    qsizetype rowsBefore = 0;
    // The next batch, or nothing after the last; a source that failed fails the insert.
    QBError sourceError;
    const auto next = [&]() -> std::optional<Batch> {
        std::optional<Batch> batch = nextBatch ? nextBatch(&sourceError) : std::nullopt;
        if (batch)
            progress.beginBatch(batch->percent, batch->rows.size());
        return batch;
    };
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
        const qsizetype columns = mappings.size();
        // Several rows per statement: a step's own work (opening the table,
        // ending the statement) is then shared by its rows, about a third
        // of the insert's time when each row is a statement of its own.
        const qsizetype variables = qsizetype(sqlite3_limit(handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1));
        const qsizetype rowsPerStatement = std::clamp<qsizetype>(variables / std::max<qsizetype>(1, columns), 1,
                                                                 qsizetype(rowsPerInsertStatement));
        QStringList parameters;
        for (qsizetype column = 0; column < columns; ++column)
            parameters.append(QStringLiteral("?"));
        const QString rowParameters = u'(' + parameters.join(u',') + u')';
        const auto prepare = [&](qsizetype rows, StatementPtr& statement) {
            QStringList values;
            for (qsizetype row = 0; row < rows; ++row)
                values.append(rowParameters);
            const QString sql = head + QStringLiteral(" VALUES ") + values.join(u',');
            const QByteArray sqlBytes = sql.toUtf8();
            // Refused as the program's other statements are (a table ordered by
            // a collation this program only has a stand-in for).
            QBError prepareError;
            sqlite3_stmt* prepared = database->prepareOnHandle(sqlBytes, SQLITE_PREPARE_PERSISTENT, &prepareError);
            if (!prepared)
                return fail(makeErrorFromError(prepareError, sql));
            statement.reset(prepared);
            return true;
        };
        StatementPtr single;
        StatementPtr several;
        if (!prepare(1, single) || (rowsPerStatement > 1 && !prepare(rowsPerStatement, several)))
            return false;
        const auto bindRow = [&](sqlite3_stmt* statement, int firstParameter, const Binding* row, const char* texts) {
            for (qsizetype column = 0; column < columns; ++column) {
                const Binding& binding = row[column];
                const int parameter = firstParameter + int(column) + 1;
                switch (binding.kind) {
                case Binding::Null:
                    sqlite3_bind_null(statement, parameter);
                    break;
                case Binding::Integer:
                    sqlite3_bind_int64(statement, parameter, binding.integer);
                    break;
                case Binding::Real:
                    sqlite3_bind_double(statement, parameter, binding.real);
                    break;
                case Binding::Text:
                    sqlite3_bind_text64(statement, parameter, texts + binding.offset, sqlite3_uint64(binding.length),
                                        SQLITE_STATIC, SQLITE_UTF8);
                    break;
                case Binding::Blob:
                    sqlite3_bind_blob64(statement, parameter, texts + binding.offset, sqlite3_uint64(binding.length),
                                        SQLITE_STATIC);
                    break;
                }
            }
        };
        // Steps the statement of rows first to last once; the error names them.
        const auto step = [&](sqlite3_stmt* statement, qsizetype first, qsizetype last, QBError* stepError) {
            const int result = sqlite3_step(statement);
            if (result == SQLITE_DONE) {
                sqlite3_reset(statement);
                return true;
            }
            const QBError cause = database->lastError();
            sqlite3_reset(statement);
            const QString rows = first == last ? QStringLiteral("Row %1").arg(first)
                                               : QStringLiteral("Rows %1 to %2").arg(first).arg(last);
            *stepError = QBError::withDescription(cause.domain(), cause.code(),
                                                  QStringLiteral("%1: %2").arg(rows, cause.localizedDescription()));
            return false;
        };
        // One thread turns the batches into parameters while this one binds
        // and steps them: the database work alone stays on this thread.
        BindingPipeline bindings(
            [&]() -> std::optional<Batch> { return nextBatch ? nextBatch(&sourceError) : std::nullopt; },
            [&](const QVariantList& row, qsizetype rowNumber, QStringEncoder& encoder, QByteArray& buffer,
                qsizetype& used, Binding* rowBindings) -> QBError {
                if (row.size() != mappings.size())
                    return columnCountError(rowNumber, row.size());
                for (qsizetype column = 0; column < row.size(); ++column) {
                    if (!bindingForValue(row.at(column), numericFlags.at(column), binaryFlags.at(column), nullFlags.at(column),
                                         encoder, buffer,
                                         used, &rowBindings[column]))
                        return valueError(rowNumber, column, row.at(column));
                }
                return QBError();
            },
            columns);
        qsizetype rowsDone = 0;
        while (std::optional<BoundRows> batch = bindings.next()) {
            progress.beginBatch(batch->percent, batch->rows);
            const char* const texts = batch->buffer.constData();
            const Binding* const rows = batch->bindings.data();
            for (qsizetype index = 0; index < batch->rows;) {
                const qsizetype count = batch->rows - index >= rowsPerStatement ? rowsPerStatement : 1;
                sqlite3_stmt* const statement = count > 1 ? several.get() : single.get();
                for (qsizetype row = 0; row < count; ++row) {
                    progress.row(index + row);
                    bindRow(statement, int(row * columns), rows + (index + row) * columns, texts);
                }
                QBError stepError;
                if (!step(statement, rowsDone + 1, rowsDone + count, &stepError)) {
                    // A failed statement took back its rows, unless the
                    // failure ended the whole transaction: then nothing
                    // may be written outside it. Otherwise the rows go
                    // again one by one, to name the one refused.
                    if (count == 1 || sqlite3_get_autocommit(handle)) {
                        bindings.stop();
                        return fail(stepError);
                    }
                    for (qsizetype row = 0; row < count; ++row) {
                        bindRow(single.get(), 0, rows + (index + row) * columns, texts);
                        if (!step(single.get(), rowsDone + row + 1, rowsDone + row + 1, &stepError)) {
                            bindings.stop();
                            return fail(stepError);
                        }
                    }
                }
                index += count;
                rowsDone += count;
            }
            if (!batch->error.isNull()) {
                bindings.stop();
                return fail(batch->error);
            }
        }
        bindings.stop();
        single.reset();
        several.reset();
        if (!sourceError.isNull())
            return fail(sourceError);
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

    for (std::optional<Batch> batch = next(); batch; rowsBefore += batch->rows.size(), batch = next()) {
        const QList<QVariantList>& rows = batch->rows;
        for (qsizetype index = 0; index < rows.size(); ++index) {
            progress.row(index);
            const QVariantList& row = rows.at(index);
            const qsizetype rowNumber = rowsBefore + index + 1;
            if (row.size() != mappings.size())
                return fail(columnCountError(rowNumber, row.size()));
            QStringList literals;
            literals.reserve(row.size());
            for (qsizetype column = 0; column < row.size(); ++column) {
                const QVariant& value = row.at(column);
                const std::optional<QString> literal =
                    literalForValue(value, numericFlags.at(column), nullFlags.at(column), binaryFlags.at(column));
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
    }
    if (!sourceError.isNull())
        return fail(sourceError);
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
