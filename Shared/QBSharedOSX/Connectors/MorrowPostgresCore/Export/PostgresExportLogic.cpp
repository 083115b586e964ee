#include "Export/PostgresExportLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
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

const QString exportErrorDomain = QStringLiteral("PostgresExportTableLogic");
constexpr qsizetype rowsPerChunk = SQLCopyAsInsertHelper::batchSize;

// Encodes text and hands it to the file; remembers the first failed write.
class ExportWriter {
public:
    ExportWriter(QIODevice* file, QStringConverter::Encoding encoding) : m_file(file), m_encoder(encoding) {}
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
        QBSetError(error, QBError::withDescription(exportErrorDomain, 2, m_failure));
        return true;
    }

private:
    QIODevice* m_file;
    QStringEncoder m_encoder;
    QString m_failure;
};

std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
}

QString withBlankLine(QString text)
{
    if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n\r\n");
    return text;
}

} // namespace

PostgresExportLogic::PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>();
}

void PostgresExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>&,
                                                                        QIODevice*, QStringConverter::Encoding)
{
}

PostgresExportTableLogic::PostgresExportTableLogic(const QStringList& tablePath,
                                                   std::shared_ptr<MorrowExportObjectSettings> settings,
                                                   ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath), m_progressBlock(std::move(progressBlock)), m_exportSettings(std::move(settings)),
      m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory PostgresExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

bool PostgresExportTableLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                        QStringList& postScriptStatements, QBError* error)
{
    ExportWriter out(fileHandle, encoding);
    const QString path = m_tablePath.join(u'.');
    const auto details = postgresDetails(m_dbc);
    QBError failure;
    out.write(QStringLiteral("-- BEGIN TABLE %1\r\n").arg(path));
    if (m_exportSettings && m_exportSettings->includeDropTable()) {
        QString drop = PostgresScriptDropTableQueryLoader::queryForDropTable(m_tablePath, details);
        if (!drop.endsWith(u'\n'))
            drop += QStringLiteral("\r\n");
        out.write(drop);
    }
    if (m_exportSettings && m_exportSettings->includeCreateTable()) {
        QStringList foreignKeys;
        QBError createError;
        out.write(withBlankLine(
            PostgresScriptCreateTableQueryLoader::creationQueryForTable(m_tablePath, details, &foreignKeys, &createError)));
        postScriptStatements.append(foreignKeys);
        // The script holds a comment naming the failure; the export says so too.
        if (!createError.isNull())
            failure = createError;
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

bool PostgresExportTableLogic::exportTableData(const std::shared_ptr<MorrowDBC>& dbc, QIODevice* fileHandle,
                                               QStringConverter::Encoding encoding, QBError* error)
{
    ExportWriter out(fileHandle, encoding);
    const QLocale locale;
    if (m_progressBlock)
        m_progressBlock(unknownProgress, QStringLiteral("Querying records"), nullptr);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresScript::escaper(dbc);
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

    // The count and the rows come from one snapshot, so the count heading
    // the INSERTs is exact while the rows stream straight to the file.
    quint64 rowCount = 0;
    bool stopped = false;
    bool headerWritten = false;
    QBError queryError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!client->executeNonQuery(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"), blockError))
                return;
            const auto finish = qScopeGuard([&] { client->executeNonQuery(QStringLiteral("COMMIT"), nullptr); });
            {
                const auto count = PostgresScript::run(*client, QStringLiteral("SELECT count(*) FROM %1").arg(escapedPath),
                                                       blockError);
                if (!count || !count->next(blockError))
                    return;
                rowCount = count->numberForColumnIndex(0).toULongLong();
                while (count->next(blockError)) {
                }
            }
            if (blockError && !blockError->isNull())
                return;
            const auto rows = PostgresScript::run(*client, QStringLiteral("SELECT * FROM %1").arg(escapedPath), blockError);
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
            chunk.reserve(rowsPerChunk);
            const auto flush = [&] {
                if (chunk.isEmpty())
                    return;
                // Row statements end without a line break; the next chunk's start on a line of their own.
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
                if (chunk.size() >= rowsPerChunk)
                    flush();
            }
            if (!stopped)
                flush();
        },
        QStringLiteral("PostgresExportTableLogic:exportTableData"), dbc, &queryError);

    if (!queryError.isNull()) {
        // Never "contains no data": the reader of the script learns the table was not read whole.
        out.write(QStringLiteral("%1-- Table %2 could not be read. %3 Error: %4\r\n")
                      .arg(headerWritten ? QStringLiteral("\r\n") : QString(), escapedPath,
                           headerWritten ? QStringLiteral("The inserts above are incomplete.")
                                         : QStringLiteral("No inserts have been generated."),
                           queryError.localizedDescription().replace(u'\n', u' ')));
        QBSetError(error, queryError);
        return false;
    }
    if (stopped) {
        QBSetError(error, QBError::withDescription(exportErrorDomain, 3, QStringLiteral("The export was cancelled.")));
        return false;
    }
    out.write(QStringLiteral("\r\n\r\n"));
    return !out.failed(error);
}

PostgresExportViewLogic::PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock,
                                                 std::shared_ptr<MorrowDBC> dbc)
    : m_viewPath(viewPath), m_progressBlock(std::move(progressBlock)), m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory PostgresExportViewLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportViewLogic>(path, progressBlock, dbc);
    };
}

bool PostgresExportViewLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    const auto details = postgresDetails(m_dbc);
    // IF EXISTS: the script must also run into a database without the view.
    const QString drop = withBlankLine(
        QStringLiteral("DROP VIEW IF EXISTS %1;").arg(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_viewPath)));
    const QStringList path{m_viewPath.value(0), m_viewPath.isEmpty() ? QString() : m_viewPath.last()};
    const QString create = PostgresScriptCreateViewQueryLoader::createQueryForView(path, false, details);
    ExportWriter out(fileHandle, encoding);
    out.write(withBlankLine(drop + create));
    return !out.failed(error);
}
