#include "Export/MySQLExportLogic.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptTableQueryLoaders.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QIODevice>
#include <QLocale>
#include <QScopeGuard>
#include <QStringEncoder>

namespace {

const QString mySQLExportErrorDomain = QStringLiteral("MySQLExportTableLogic");

// Encodes text and hands it to the file; remembers the first failed write.
class MySQLExportWriter {
public:
    MySQLExportWriter(QIODevice* file, QStringConverter::Encoding encoding) : m_file(file), m_encoder(encoding) {}
    void write(const QString& text)
    {
        const QByteArray bytes = m_encoder.encode(text);
        if (m_file && m_failure.isEmpty() && m_file->write(bytes) != bytes.size())
            m_failure = m_file->errorString();
    }
    bool failed(QBError* error) const
    {
        if (m_failure.isEmpty())
            return false;
        QBSetError(error, QBError::withDescription(mySQLExportErrorDomain, 2, m_failure));
        return true;
    }

private:
    QIODevice* m_file;
    QStringEncoder m_encoder;
    QString m_failure;
};

QString mySQLExportBlankLine(QString text)
{
    if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n\r\n");
    return text;
}

// One line of an error's text, for a comment.
QString mySQLExportErrorText(const QBError& error)
{
    return error.localizedDescription().replace(u'\n', u' ').replace(QStringLiteral("*/"), QStringLiteral("* /"));
}

std::shared_ptr<DatabaseResultSet> mySQLExportRun(MorrowDatabaseClient& client, const QString& sql, QBError* error)
{
    QBError runError;
    auto rows = client.executeQuery(sql, &runError);
    if (!rows || !runError.isNull()) {
        QBSetError(error, runError.isNull() ? QBError::withDescription(mySQLExportErrorDomain, 1, QStringLiteral("No result."))
                                            : runError);
        return nullptr;
    }
    return rows;
}

} // namespace

MySQLExportTableLogic::MySQLExportTableLogic(const QStringList& tablePath,
                                             std::shared_ptr<MorrowExportObjectSettings> settings,
                                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_progressBlock(std::move(progressBlock))
    , m_exportSettings(std::move(settings))
    , m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory MySQLExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MySQLExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

bool MySQLExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                     QBError* error)
{
    MySQLExportWriter out(fileHandle, encoding);
    const QString path = m_tablePath.join(u'.');
    QBError failure;
    out.write(QStringLiteral("-- BEGIN TABLE %1\r\n").arg(path));
    if (m_exportSettings && m_exportSettings->includeDropTable()) {
        QString drop = MySQLScriptDropTableQueryLoader::queryForDropTable(m_tablePath, m_dbc);
        if (!drop.endsWith(u'\n'))
            drop += QStringLiteral("\r\n");
        out.write(drop);
    }
    if (m_exportSettings && m_exportSettings->includeCreateTable()) {
        QBError createError;
        const QString create = MySQLScriptCreateTableQueryLoader::creationQueryForTable(m_tablePath, m_dbc, &createError);
        if (!createError.isNull()) {
            out.write(QStringLiteral("/*\r\n * Error exporting table: %1.\r\n * Error is: %2\r\n */\r\n\r\n")
                          .arg(path, mySQLExportErrorText(createError)));
            failure = createError;
        } else {
            out.write(mySQLExportBlankLine(create));
        }
    }
    if (m_exportSettings && m_exportSettings->includeInserts()) {
        QBError dataError;
        if (!exportTableData(m_dbc, fileHandle, encoding, &dataError) && failure.isNull())
            failure = dataError;
    }
    out.write(QStringLiteral("-- END TABLE %1\r\n\r\n").arg(path));
    if (out.failed(error))
        return false;
    QBSetError(error, failure);
    return failure.isNull();
}

bool MySQLExportTableLogic::exportTableData(const std::shared_ptr<MorrowDBC>& dbc, QIODevice* fileHandle,
                                            QStringConverter::Encoding encoding, QBError* error)
{
    MySQLExportWriter out(fileHandle, encoding);
    const QLocale locale;
    if (m_progressBlock)
        m_progressBlock(unknownProgress, QStringLiteral("Querying records"), nullptr);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(m_tablePath);
    const std::shared_ptr<SQLCopyAsInsertHelper> inserts = dbc->createCopyAsInsertHelper();
    const bool bulk = m_exportSettings && m_exportSettings->insertsAsBulk();
    const SQLCopyAsInsertHelper::EscapeObjectBlock valueBlock = [&escaper](const QVariant& value) -> std::optional<QString> {
        if (!value.isValid() || isQBNull(value))
            return std::nullopt;
        return escaper->escapeColumnValue(value);
    };
    const SQLCopyAsInsertHelper::EscapeNameBlock nameBlock = [&escaper](const QString& name) {
        return escaper->escapeObject(name);
    };

    quint64 rowCount = 0;
    bool stopped = false;
    bool headerWritten = false;
    QBError queryError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The count and the rows come from one snapshot, so the count
            // heading the INSERTs is exact while the rows stream to the file.
            if (!client->executeNonQuery(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"), blockError))
                return;
            const auto finish = qScopeGuard([&] { client->executeNonQuery(QStringLiteral("COMMIT"), nullptr); });
            {
                const auto count = mySQLExportRun(*client, QStringLiteral("SELECT COUNT(*) FROM %1").arg(escapedPath), blockError);
                if (!count || !count->next(blockError))
                    return;
                rowCount = count->numberForColumnIndex(0).toULongLong();
                while (count->next(blockError)) {
                }
            }
            if (blockError && !blockError->isNull())
                return;
            const auto rows = mySQLExportRun(*client, QStringLiteral("SELECT * FROM %1").arg(escapedPath), blockError);
            if (!rows)
                return;
            if (rowCount == 0)
                out.write(QStringLiteral("-- Table %1 contains no data. No inserts have been generated.\r\n").arg(escapedPath));
            out.write(QStringLiteral("-- Inserting %1 row%2 into %3\r\n")
                          .arg(rowCount)
                          .arg(rowCount == 1 ? QString() : QStringLiteral("s"), escapedPath));
            headerWritten = true;
            const QStringList columns = rows->columnNames();
            const quint64 columnCount = quint64(columns.size());
            quint64 read = 0;
            QList<QVariantList> chunk;
            chunk.reserve(SQLCopyAsInsertHelper::batchSize);
            const auto flush = [&] {
                if (chunk.isEmpty())
                    return;
                // Row statements end without a line break; a later chunk starts on a line of its own.
                if (!bulk && read > quint64(chunk.size()))
                    out.write(QStringLiteral("\r\n"));
                out.write(bulk ? inserts->generateBatchInsertForData(chunk, escapedPath, columns, valueBlock, nameBlock)
                               : inserts->generateInsertsForData(chunk, escapedPath, columns, valueBlock, nameBlock));
                chunk.clear();
                if (m_progressBlock)
                    m_progressBlock(rowCount > 0 ? double(read) / double(rowCount) : unknownProgress,
                                    QStringLiteral("Querying records %1 found").arg(locale.toString(qulonglong(read))),
                                    &stopped);
            };
            while (!stopped && rows->next(blockError)) {
                QVariantList row;
                row.reserve(qsizetype(columnCount));
                for (quint64 column = 0; column < columnCount; ++column)
                    row.append(rows->objectForColumnIndex(column));
                chunk.append(std::move(row));
                ++read;
                if (chunk.size() >= SQLCopyAsInsertHelper::batchSize)
                    flush();
            }
            if (!stopped)
                flush();
            // Unread rows of a streamed result must go before the COMMIT.
            while (stopped && rows->next(nullptr)) {
            }
        },
        QStringLiteral("MySQLExportTableLogic:exportTableData"), dbc, &queryError);

    if (!queryError.isNull()) {
        // Never "contains no data": the reader of the script learns the table was not read whole.
        out.write(QStringLiteral("%1-- Table %2 could not be read. %3 Error: %4\r\n")
                      .arg(headerWritten ? QStringLiteral("\r\n") : QString(), escapedPath,
                           headerWritten ? QStringLiteral("The inserts above are incomplete.")
                                         : QStringLiteral("No inserts have been generated."),
                           mySQLExportErrorText(queryError)));
        QBSetError(error, queryError);
        return false;
    }
    if (stopped) {
        QBSetError(error, QBError::withDescription(mySQLExportErrorDomain, 3, QStringLiteral("The export was cancelled.")));
        return false;
    }
    out.write(QStringLiteral("\r\n\r\n"));
    return !out.failed(error);
}

MySQLExportRoutineLogic::MySQLExportRoutineLogic(Kind kind, const QStringList& path, ProgressBlock progressBlock,
                                                 std::shared_ptr<MorrowDBC> dbc)
    : m_kind(kind)
    , m_path(path)
    , m_progressBlock(std::move(progressBlock))
    , m_dbc(std::move(dbc))
{
}

bool MySQLExportRoutineLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    QBError loadError;
    QString drop;
    QString create;
    QString kind;
    switch (m_kind) {
    case Kind::View:
        kind = QStringLiteral("view");
        drop = mySQLExportBlankLine(MySQLScriptDropViewQueryLoader::dropQueryForView(m_path, m_dbc));
        create = MySQLScriptCreateViewQueryLoader::creationQueryForView(m_path, m_dbc, &loadError).value_or(QString());
        break;
    case Kind::Function:
        kind = QStringLiteral("function");
        drop = MySQLDropFunctionQueryLoader::dropQueryForObject(m_path, m_dbc) + QStringLiteral("\r\n\r\n");
        create = MySQLAlterFunctionQueryLoader::creationQueryForObject(m_path, m_dbc, &loadError);
        break;
    case Kind::Procedure:
        // The procedure script carries its own DROP line.
        kind = QStringLiteral("procedure");
        create = MySQLAlterStoredProcedureQueryLoader::creationQueryForObject(m_path, m_dbc, &loadError);
        break;
    }
    const QString path = m_path.join(u'.');
    QString text;
    if (!create.isEmpty())
        text = drop + create;
    else if (!loadError.isNull())
        text = QStringLiteral("/*\r\n * Error exporting %1: %2.\r\n * Error is: %3\r\n */").arg(kind, path, mySQLExportErrorText(loadError));
    else
        text = QStringLiteral("/*\r\n * Failed to generate script for %1: %2.\r\n * No error received.\r\n */").arg(kind, path);
    text = m_kind == Kind::View ? text + QStringLiteral("\r\n") : mySQLExportBlankLine(text);
    MySQLExportWriter out(fileHandle, encoding);
    out.write(text);
    if (out.failed(error))
        return false;
    if (create.isEmpty()) {
        QBSetError(error, loadError.isNull() ? QBError::withDescription(mySQLExportErrorDomain, 4, text) : loadError);
        return false;
    }
    return true;
}

MySQLExportViewLogic::MySQLExportViewLogic(const QStringList& path, ProgressBlock progressBlock,
                                           std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::View, path, std::move(progressBlock), std::move(dbc))
{
}

MySQLExportFunctionLogic::MySQLExportFunctionLogic(const QStringList& path, ProgressBlock progressBlock,
                                                   std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::Function, path, std::move(progressBlock), std::move(dbc))
{
}

MySQLExportProcedureLogic::MySQLExportProcedureLogic(const QStringList& path, ProgressBlock progressBlock,
                                                     std::shared_ptr<MorrowDBC> dbc)
    : MySQLExportRoutineLogic(Kind::Procedure, path, std::move(progressBlock), std::move(dbc))
{
}

#define MYSQL_EXPORT_FACTORY(Class)                                                                                 \
    MorrowExportObjectLogic::Factory Class::factory()                                                              \
    {                                                                                                              \
        return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,                     \
                  const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {                     \
            return std::make_shared<Class>(path, progressBlock, dbc);                                              \
        };                                                                                                         \
    }
MYSQL_EXPORT_FACTORY(MySQLExportViewLogic)
MYSQL_EXPORT_FACTORY(MySQLExportFunctionLogic)
MYSQL_EXPORT_FACTORY(MySQLExportProcedureLogic)
#undef MYSQL_EXPORT_FACTORY
