#include "Export/MySQLExportRoutineLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptCreateViewQueryLoader.h"
#include "Scripts/MySQLScriptDropViewQueryLoader.h"
#include "Scripts/MySQLAlterFunctionQueryLoader.h"
#include "Scripts/MySQLDropFunctionQueryLoader.h"
#include "Scripts/MySQLAlterStoredProcedureQueryLoader.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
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
    std::optional<QString> mode;
    const auto readMode = [&](const QString& routineType) {
        MySQLScript::forEachRowOfNamedQuery(
            m_dbc, QStringLiteral("Export_RoutineMode"), MySQLScript::objectValues(m_path),
            QStringLiteral("MySQLExportRoutineLogic:mode"),
            [&](DatabaseResultSet& rows) {
                if (rows.stringForColumnIndex(0).value_or(QString()).compare(routineType, Qt::CaseInsensitive) == 0)
                    mode = rows.stringForColumnIndex(1).value_or(QString());
            },
            &loadError);
    };
    switch (m_kind) {
    case Kind::View: {
        kind = QStringLiteral("view");
        drop = MorrowExportScriptWriter::withBlankLine(MySQLScriptDropViewQueryLoader::dropQueryForView(m_path, m_dbc));
        create = withoutDatabaseQualifier(
            MySQLScriptCreateViewQueryLoader::creationQueryForView(m_path, m_dbc, &loadError).value_or(QString()),
            m_dbc->database());
        QString algorithm, security, checkOption;
        if (!create.isEmpty())
            MySQLScript::forEachRowOfNamedQuery(
                m_dbc, QStringLiteral("Export_ViewAttributes"), MySQLScript::objectValues(m_path),
                QStringLiteral("MySQLExportRoutineLogic:view"),
                [&](DatabaseResultSet& rows) {
                    algorithm = rows.stringForColumn(QStringLiteral("ALGORITHM")).value_or(QString());
                    security = rows.stringForColumn(QStringLiteral("SECURITY_TYPE")).value_or(QString());
                    checkOption = rows.stringForColumn(QStringLiteral("CHECK_OPTION")).value_or(QString());
                },
                &loadError);
        create = withViewAttributes(create, algorithm, security, checkOption);
        break;
    }
    case Kind::Function:
        kind = QStringLiteral("function");
        drop = MySQLDropFunctionQueryLoader::dropQueryForObject(m_path, m_dbc) + QStringLiteral("\r\n\r\n");
        create = MySQLAlterFunctionQueryLoader::creationQueryForObject(m_path, m_dbc, &loadError);
        if (!create.isEmpty())
            readMode(QStringLiteral("FUNCTION"));
        break;
    case Kind::Procedure:
        // The procedure script carries its own DROP line.
        kind = QStringLiteral("procedure");
        create = MySQLAlterStoredProcedureQueryLoader::creationQueryForObject(m_path, m_dbc, &loadError);
        if (!create.isEmpty())
            readMode(QStringLiteral("PROCEDURE"));
        break;
    }
    if (!create.isEmpty() && !loadError.isNull()) {
        // Written without what could not be read, the object would load changed.
        create.clear();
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
    if (mode)
        text = MorrowExportScriptWriter::withBlankLine(inSqlMode(text, mode));
    // The script turns NO_BACKSLASH_ESCAPES off while it loads; a view read
    // from a server in that mode is created in it, as it was written (a
    // routine has its own mode).
    const auto details = std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(m_dbc);
    if (!create.isEmpty() && !mode && details && details->lastSessionHadNoBackslashEscapes())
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

QString MySQLExportRoutineLogic::inSqlMode(const QString& statements, const std::optional<QString>& mode)
{
    if (!mode)
        return statements;
    // The dump tool's form; the names of modes need no escape.
    return QStringLiteral("SET @OLD_OBJECT_SQL_MODE=@@SQL_MODE, SQL_MODE=%1;\r\n%2SET SQL_MODE=@OLD_OBJECT_SQL_MODE;\r\n")
        .arg(MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes)->escapeColumnValue(*mode),
             statements.endsWith(u'\n') ? statements : statements + QStringLiteral("\r\n"));
}

QString MySQLExportRoutineLogic::withViewAttributes(const QString& create, const QString& algorithm, const QString& security,
                                                     const QString& checkOption)
{
    static const QString head = QStringLiteral("CREATE OR REPLACE VIEW ");
    if (!create.startsWith(head))
        return create;
    QString attributes;
    if (!algorithm.isEmpty() && algorithm.compare(QStringLiteral("UNDEFINED"), Qt::CaseInsensitive) != 0)
        attributes += QStringLiteral("ALGORITHM=%1 ").arg(algorithm.toUpper());
    if (security.compare(QStringLiteral("INVOKER"), Qt::CaseInsensitive) == 0)
        attributes += QStringLiteral("SQL SECURITY INVOKER ");
    QString text = QStringLiteral("CREATE OR REPLACE %1VIEW ").arg(attributes) + QStringView(create).mid(head.size());
    const bool checked = checkOption.compare(QStringLiteral("CASCADED"), Qt::CaseInsensitive) == 0
                         || checkOption.compare(QStringLiteral("LOCAL"), Qt::CaseInsensitive) == 0;
    if (checked) {
        qsizetype end = text.size();
        while (end > 0 && (text.at(end - 1) == u'\n' || text.at(end - 1) == u'\r' || text.at(end - 1) == u';'))
            --end;
        text = text.left(end) + QStringLiteral(" WITH %1 CHECK OPTION;\r\n").arg(checkOption.toUpper());
    }
    return text;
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
