#include "Export/MySQLExportLogic.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptTableQueryLoaders.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

namespace {

const QString mySQLExportErrorDomain = QStringLiteral("MySQLExportTableLogic");

// The session's sql_mode without NO_BACKSLASH_ESCAPES, its other modes kept.
constexpr QLatin1String mySQLModeWithBackslashEscapes(
    "TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SQL_MODE, ','), ',NO_BACKSLASH_ESCAPES,', ','))");

} // namespace

MySQLExportLogic::MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> MySQLExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<MySQLExportSchemaCreationLogic>();
}

QString MySQLExportSchemaCreationLogic::scriptPrologue() const
{
    return QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n"
                          "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE=%1;\r\n\r\n")
        .arg(mySQLModeWithBackslashEscapes);
}

QString MySQLExportSchemaCreationLogic::scriptEpilogue() const
{
    return QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\r\nSET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n");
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

std::optional<QString> MySQLExportTableLogic::valueLiteral(const MorrowEscapingProtocol&, const QVariant& value) const
{
    // Whatever the server's mode: the script loads with backslash escapes.
    return MorrowExportTableLogic::valueLiteral(*MySQLDatabaseConnectionDetails::sharedEscaper(false), value);
}

bool MySQLExportTableLogic::appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const
{
    switch (cell.kind) {
    case DatabaseRowCell::Kind::Number:
        script.append(cell.bytes, size_t(cell.length));
        return true;
    case DatabaseRowCell::Kind::Text:
        MySQLEscaper::appendBackslashLiteral(script, cell.bytes, cell.length);
        return true;
    case DatabaseRowCell::Kind::Bytes: {
        static constexpr char digits[] = "0123456789abcdef";
        const size_t start = script.size();
        script.resize(start + 2 + 2 * size_t(cell.length));
        char* out = script.data() + start;
        *out++ = '0';
        *out++ = 'x';
        for (qsizetype index = 0; index < cell.length; ++index) {
            const auto byte = static_cast<unsigned char>(cell.bytes[index]);
            *out++ = digits[byte >> 4];
            *out++ = digits[byte & 0xF];
        }
        return true;
    }
    case DatabaseRowCell::Kind::Null:
    case DatabaseRowCell::Kind::Other:
        break;
    }
    return false;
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
    // The script turns NO_BACKSLASH_ESCAPES off while it loads; a definition
    // read from a server in that mode is created in it, as it was written.
    const auto escaper = std::dynamic_pointer_cast<MySQLEscaper>(m_dbc->escaper());
    if (!create.isEmpty() && escaper && escaper->noBackslashEscapes())
        text = QStringLiteral("SET SQL_MODE=CONCAT_WS(',', NULLIF(@@SQL_MODE, ''), 'NO_BACKSLASH_ESCAPES');\r\n%1"
                              "SET SQL_MODE=%2;\r\n\r\n")
                   .arg(text, mySQLModeWithBackslashEscapes);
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
