#include "Export/MySQLExportLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptTableQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

namespace {

const QString mySQLExportErrorDomain = QStringLiteral("MySQLExportTableLogic");

} // namespace

MySQLExportLogic::MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> MySQLExportLogic::getSchemaCreationLogic()
{
    // The rows' texts are written by the escaper of the server they come from.
    const auto escaper = dbc() ? std::dynamic_pointer_cast<MySQLEscaper>(dbc()->escaper()) : nullptr;
    return std::make_shared<MySQLExportSchemaCreationLogic>(escaper && escaper->noBackslashEscapes());
}

MySQLExportSchemaCreationLogic::MySQLExportSchemaCreationLogic(bool literalsWithoutBackslashEscapes)
    : m_literalsWithoutBackslashEscapes(literalsWithoutBackslashEscapes)
{
}

QString MySQLExportSchemaCreationLogic::scriptPrologue() const
{
    QString prologue = QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n");
    if (m_literalsWithoutBackslashEscapes)
        prologue += QStringLiteral("SET @OLD_SQL_MODE=@@SQL_MODE, "
                                   "SQL_MODE=CONCAT_WS(',', NULLIF(@@SQL_MODE, ''), 'NO_BACKSLASH_ESCAPES');\r\n");
    return prologue + QStringLiteral("\r\n");
}

QString MySQLExportSchemaCreationLogic::scriptEpilogue() const
{
    QString epilogue;
    if (m_literalsWithoutBackslashEscapes)
        epilogue += QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\r\n");
    return epilogue + QStringLiteral("SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n");
}

MySQLExportTableLogic::MySQLExportTableLogic(const QStringList& tablePath,
                                             std::shared_ptr<MorrowExportObjectSettings> settings,
                                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             mySQLExportErrorDomain)
{
}

MorrowExportObjectLogic::Factory MySQLExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MySQLExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

QString MySQLExportTableLogic::dropStatement()
{
    return MySQLScriptDropTableQueryLoader::queryForDropTable(m_tablePath, m_dbc);
}

QString MySQLExportTableLogic::createStatement(QStringList&, QBError* error)
{
    QBError createError;
    const QString create = MySQLScriptCreateTableQueryLoader::creationQueryForTable(m_tablePath, m_dbc, &createError);
    if (createError.isNull())
        return create;
    QBSetError(error, createError);
    return QStringLiteral("/*\r\n * Error exporting table: %1.\r\n * Error is: %2\r\n */\r\n\r\n")
        .arg(m_tablePath.join(u'.'), MorrowExportScriptWriter::commentText(createError));
}

QString MySQLExportTableLogic::snapshotStatement() const
{
    return QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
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
        drop = MorrowExportScriptWriter::withBlankLine(MySQLScriptDropViewQueryLoader::dropQueryForView(m_path, m_dbc));
        create = withoutDatabaseQualifier(
            MySQLScriptCreateViewQueryLoader::creationQueryForView(m_path, m_dbc, &loadError).value_or(QString()),
            m_dbc->database());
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
        text = QStringLiteral("/*\r\n * Error exporting %1: %2.\r\n * Error is: %3\r\n */").arg(kind, path, MorrowExportScriptWriter::commentText(loadError));
    else
        text = QStringLiteral("/*\r\n * Failed to generate script for %1: %2.\r\n * No error received.\r\n */").arg(kind, path);
    text = m_kind == Kind::View ? text + QStringLiteral("\r\n") : MorrowExportScriptWriter::withBlankLine(text);
    MorrowExportScriptWriter out(fileHandle, encoding, mySQLExportErrorDomain);
    out.write(text);
    if (out.failed(error))
        return false;
    if (create.isEmpty()) {
        QBSetError(error, loadError.isNull() ? QBError::withDescription(mySQLExportErrorDomain, 4, text) : loadError);
        return false;
    }
    return true;
}

QString MySQLExportRoutineLogic::withoutDatabaseQualifier(const QString& sql, const QString& database)
{
    if (database.isEmpty())
        return sql;
    QString written;
    written.reserve(sql.size());
    const qsizetype length = sql.size();
    qsizetype position = 0;
    while (position < length) {
        const QChar character = sql.at(position);
        if (character == u'\'' || character == u'"') {
            // A string, with backslash escapes and doubled quotes, as it is.
            qsizetype end = position + 1;
            while (end < length) {
                if (sql.at(end) == u'\\') {
                    end += 2;
                    continue;
                }
                if (sql.at(end) == character) {
                    if (end + 1 < length && sql.at(end + 1) == character) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            end = std::min(end + 1, length);
            written += QStringView(sql).mid(position, end - position);
            position = end;
            continue;
        }
        if (character != u'`') {
            written += character;
            ++position;
            continue;
        }
        QString name;
        qsizetype end = position + 1;
        while (end < length) {
            if (sql.at(end) == u'`') {
                if (end + 1 < length && sql.at(end + 1) == u'`') {
                    name += u'`';
                    end += 2;
                    continue;
                }
                break;
            }
            name += sql.at(end);
            ++end;
        }
        end = std::min(end + 1, length);
        if (name == database && end < length && sql.at(end) == u'.') {
            position = end + 1;
            continue;
        }
        written += QStringView(sql).mid(position, end - position);
        position = end;
    }
    return written;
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
