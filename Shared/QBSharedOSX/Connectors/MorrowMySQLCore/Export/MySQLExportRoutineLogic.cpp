#include "Export/MySQLExportRoutineLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptCreateViewQueryLoader.h"
#include "Scripts/MySQLScriptDropViewQueryLoader.h"
#include "Scripts/MySQLAlterFunctionQueryLoader.h"
#include "Scripts/MySQLDropFunctionQueryLoader.h"
#include "Scripts/MySQLAlterStoredProcedureQueryLoader.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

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
    const QString path = SQLEscaper::commentText(m_path.join(u'.'));
    QString text;
    if (!create.isEmpty())
        text = drop + create;
    else if (!loadError.isNull())
        text = QStringLiteral("/*\r\n * Error exporting %1: %2.\r\n * Error is: %3\r\n */").arg(kind, path, SQLEscaper::commentText(loadError.localizedDescription()));
    else
        text = QStringLiteral("/*\r\n * Failed to generate script for %1: %2.\r\n * No error received.\r\n */").arg(kind, path);
    text = m_kind == Kind::View ? text + QStringLiteral("\r\n") : MorrowExportScriptWriter::withBlankLine(text);
    // The script turns NO_BACKSLASH_ESCAPES off while it loads; a definition
    // read from a server in that mode is created in it, as it was written.
    const auto details = std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(m_dbc);
    if (!create.isEmpty() && details && details->lastSessionHadNoBackslashEscapes())
        text = QStringLiteral("SET SQL_MODE=CONCAT_WS(',', NULLIF(@@SQL_MODE, ''), 'NO_BACKSLASH_ESCAPES');\r\n%1"
                              "SET SQL_MODE=%2;\r\n\r\n")
                   .arg(text, MySQLExport::mySQLModeWithBackslashEscapes);
    MorrowExportScriptWriter out(fileHandle, encoding, MySQLExport::mySQLExportErrorDomain);
    out.write(text);
    if (out.failed(error))
        return false;
    if (create.isEmpty()) {
        QBSetError(error, loadError.isNull() ? QBError::withDescription(MySQLExport::mySQLExportErrorDomain, 4, text) : loadError);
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
