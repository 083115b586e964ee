#include "Export/SQLiteExportObjectLogic.h"

#include "Client/SQLiteClient.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include "Wrapper/SQLiteCursor.h"
#include "Wrapper/SQLiteDatabase.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QStringEncoder>

namespace {

// Gathers text and hands it to the file in large pieces.
class ScriptWriter {
public:
    ScriptWriter(QIODevice* file, QStringConverter::Encoding encoding) : m_file(file), m_encoder(encoding) {}
    ~ScriptWriter() { flush(); }
    void append(const QString& text)
    {
        m_buffer += text;
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }
    void flush()
    {
        if (m_file && !m_buffer.isEmpty()) {
            const QByteArray bytes = m_encoder.encode(m_buffer);
            if (m_file->write(bytes) != bytes.size() && m_writeError.isEmpty())
                m_writeError = m_file->errorString();
        }
        m_buffer.clear();
    }
    // Why a write failed, or empty.
    const QString& writeError() const { return m_writeError; }

private:
    QIODevice* m_file;
    QString m_writeError;
    QStringEncoder m_encoder;
    QString m_buffer;
};

} // namespace

SQLiteExportObjectLogic::SQLiteExportObjectLogic(Kind kind, const QStringList& path,
                                                 std::shared_ptr<MorrowExportObjectSettings> settings,
                                                 ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : m_kind(kind), m_name(path.join(u'.')), m_settings(std::move(settings)), m_progressBlock(std::move(progressBlock)),
      m_dbc(std::move(dbc))
{
}

SQLiteExportObjectLogic::~SQLiteExportObjectLogic() = default;

MorrowExportObjectLogic::Factory SQLiteExportObjectLogic::tableFactory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<SQLiteExportObjectLogic>(Kind::Table, path, settings, progressBlock, dbc);
    };
}

MorrowExportObjectLogic::Factory SQLiteExportObjectLogic::viewFactory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<SQLiteExportObjectLogic>(Kind::View, path, settings, progressBlock, dbc);
    };
}

bool SQLiteExportObjectLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding,
                                       QStringList& postScriptStatements, QBError* exportError)
{
    ScriptWriter out(fileHandle, encoding);
    const SQLiteEscaper escaper;
    const QString quoted = escaper.escapeObject(m_name);
    const bool isTable = m_kind == Kind::Table;
    const bool wantsCreate = !m_settings || m_settings->includeCreateTable();
    const bool wantsDrop = m_settings && m_settings->includeDropTable();
    const bool wantsInserts = isTable && m_settings && m_settings->includeInserts();
    const bool bulk = m_settings && m_settings->insertsAsBulk();

    QBError error;
    bool stopped = false;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
            const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(client->dbc());
            if (!dynamic_cast<SQLiteClient*>(client.get()) || !details) {
                QBSetError(poolError, QBError::withDescription(QStringLiteral("SQLiteExportObjectLogic"), 1,
                                                               QStringLiteral("The connection is not an SQLite file.")));
                return;
            }
            client->performQueryBlock(
                [&](const std::shared_ptr<MorrowDatabaseClient>&, QBError* blockError) {
                    // Open for the length of this block.
                    const std::shared_ptr<SQLiteDatabase> db = details->wrapperDatabase();
                    const QVariantMap byName{{QStringLiteral("name"), m_name}};
                    auto fail = [&](const QBError& failure) {
                        QBSetError(blockError, failure.isNull() ? db->lastError() : failure);
                    };
                    std::unique_ptr<SQLiteCursor> master = db->executeQuery(
                        QStringLiteral("SELECT sql FROM sqlite_master WHERE name = :name AND type = :type"),
                        {{QStringLiteral("name"), m_name},
                         {QStringLiteral("type"), isTable ? QStringLiteral("table") : QStringLiteral("view")}});
                    QBError stepError;
                    if (!master || !master->next(&stepError)) {
                        fail(stepError.isNull() && master
                                 ? QBError::withDescription(QStringLiteral("SQLiteExportObjectLogic"), 2,
                                                            QStringLiteral("The object %1 no longer exists.").arg(m_name))
                                 : stepError);
                        return;
                    }
                    const QString createSQL = master->stringForColumnIndex(0).trimmed();
                    master.reset();

                    out.append(QStringLiteral("-- %1 %2\r\n")
                                   .arg(isTable ? QStringLiteral("Table") : QStringLiteral("View"),
                                        SQLEscaper::commentText(quoted)));
                    if (wantsDrop)
                        out.append(QStringLiteral("DROP %1 IF EXISTS %2;\r\n")
                                       .arg(isTable ? QStringLiteral("TABLE") : QStringLiteral("VIEW"), quoted));
                    if (wantsCreate && !createSQL.isEmpty())
                        out.append(createSQL + QStringLiteral(";\r\n"));
                    out.append(QStringLiteral("\r\n"));

                    if (wantsCreate) {
                        std::unique_ptr<SQLiteCursor> extras = db->executeQuery(
                            QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = :name AND type IN "
                                           "('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"),
                            byName);
                        while (extras && extras->next(&stepError))
                            postScriptStatements.append(extras->stringForColumnIndex(0).trimmed() + u';');
                    }
                    if (!wantsInserts)
                        return;

                    // Generated columns cannot be inserted; hidden ones of virtual tables are no data.
                    QStringList columns;
                    std::unique_ptr<SQLiteCursor> info = db->executeQuery(
                        QStringLiteral("SELECT name FROM pragma_table_xinfo(:name) WHERE hidden = 0 ORDER BY cid"), byName);
                    while (info && info->next(&stepError))
                        columns.append(escaper.escapeObject(info->stringForColumnIndex(0)));
                    info.reset();
                    if (columns.isEmpty()) {
                        fail(stepError);
                        return;
                    }
                    qint64 total = 0;
                    if (std::unique_ptr<SQLiteCursor> count =
                            db->executeQuery(QStringLiteral("SELECT count(*) FROM %1").arg(quoted))) {
                        if (count->next())
                            total = count->longLongForColumnIndex(0);
                    }
                    std::unique_ptr<SQLiteCursor> rows =
                        db->executeQuery(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quoted));
                    if (!rows) {
                        fail(QBError());
                        return;
                    }
                    const QString insertHead =
                        QStringLiteral("INSERT INTO %1 (%2) VALUES").arg(quoted, columns.join(QStringLiteral(", ")));
                    const int columnCount = int(columns.size());
                    qint64 written = 0;
                    int inBatch = 0;
                    QString line;
                    while (rows->next(&stepError)) {
                        line.clear();
                        if (!bulk)
                            line += insertHead + u' ';
                        else if (inBatch == 0)
                            line += insertHead + QStringLiteral("\r\n");
                        else
                            line += QStringLiteral(",\r\n");
                        line += u'(';
                        for (int column = 0; column < columnCount; ++column) {
                            if (column > 0)
                                line += QStringLiteral(", ");
                            line += SQLiteEscaper::prepareObjectForInsertStatement(rows->objectForColumnIndex(column));
                        }
                        line += u')';
                        if (!bulk) {
                            line += QStringLiteral(";\r\n");
                        } else if (++inBatch == batchSize) {
                            line += QStringLiteral(";\r\n");
                            inBatch = 0;
                        }
                        out.append(line);
                        ++written;
                        if (written % 1000 == 0 && m_progressBlock) {
                            m_progressBlock(total > 0 ? double(written) / double(total) : unknownProgress,
                                            QStringLiteral("%1 of %2 rows").arg(written).arg(total), &stopped);
                            if (stopped)
                                break;
                        }
                    }
                    if (inBatch > 0)
                        out.append(QStringLiteral(";\r\n"));
                    out.append(QStringLiteral("\r\n"));
                    if (!stepError.isNull())
                        fail(stepError);
                },
                poolError);
        },
        QStringLiteral("SQLiteExportObjectLogic:doExport"), m_dbc, &error);

    out.flush();
    if (error.isNull() && stopped)
        error = QBError::withDescription(QStringLiteral("SQLiteExportObjectLogic"), 3,
                                         QStringLiteral("The export of %1 was cancelled.").arg(m_name));
    if (error.isNull() && !out.writeError().isEmpty())
        error = QBError::withDescription(QStringLiteral("SQLiteExportObjectLogic"), 4,
                                         QStringLiteral("The script of %1 could not be written: %2").arg(m_name, out.writeError()));
    if (error.isNull())
        return true;
    // The script stays loadable: the failure is a comment where the object would be.
    out.append(QStringLiteral("-- Failed to export %1: %2\r\n\r\n")
                   .arg(SQLEscaper::commentText(m_name), SQLEscaper::commentText(error.localizedDescription())));
    QBLog(
        QStringLiteral("SQLiteExportObjectLogic - failed to export %1: %2").arg(m_name, error.localizedDescription()));
    QBSetError(exportError, error);
    return false;
}
