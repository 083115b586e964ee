#include "Export/MySQLExportTableLogic.h"

#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportRoutineLogic.h"
#include "Export/MySQLExportSnapshot.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include "Scripts/MySQLScriptSupport.h"
#include "Client/MySQLClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <QBCore/Platform/QBError.h>

#include <QByteArray>

MySQLExportTableLogic::MySQLExportTableLogic(const QStringList& tablePath,
                                             std::shared_ptr<MorrowExportObjectSettings> settings,
                                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             MySQLExport::mySQLExportErrorDomain)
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
    // A default's nextval(db.seq) names the database's own sequence: in
    // the copy, the copy's.
    if (createError.isNull())
        return MySQLExportRoutineLogic::withoutDatabaseQualifier(create, MySQLScript::databaseOfPath(m_tablePath, m_dbc));
    QBSetError(error, createError);
    return QStringLiteral("/*\r\n * Error exporting table: %1.\r\n * Error is: %2\r\n */\r\n\r\n")
        .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(createError.localizedDescription()));
}

QString MySQLExportTableLogic::afterRowsStatements(QBError* error)
{
    // After the rows, so loading them fires none; in their order of firing.
    QStringList names;
    QBError listError;
    MySQLScript::forEachRowOfNamedQuery(
        m_dbc, QStringLiteral("List_TriggersForTable"), MySQLScript::objectValues(m_tablePath),
        QStringLiteral("MySQLExportTableLogic:triggers"),
        [&](DatabaseResultSet& rows) { names.append(rows.stringForColumnIndex(0).value_or(QString())); }, &listError);
    QString text;
    if (!listError.isNull()) {
        QBSetError(error, listError);
        return QStringLiteral("/*\r\n * Error exporting the triggers of table: %1.\r\n * Error is: %2\r\n */")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(listError.localizedDescription()));
    }
    const QString database = MySQLScript::databaseOfPath(m_tablePath, m_dbc);
    for (const QString& name : std::as_const(names)) {
        QStringList triggerPath = m_tablePath;
        triggerPath.last() = name;
        QString statement;
        QString mode;
        QString characterSetClient;
        QString collationConnection;
        QBError triggerError;
        MySQLScript::forEachRow(
            m_dbc, QStringLiteral("SHOW CREATE TRIGGER %1").arg(m_dbc->escaper()->escapeObjectPath(triggerPath)),
            QStringLiteral("MySQLExportTableLogic:trigger"),
            [&](DatabaseResultSet& rows) {
                mode = rows.stringForColumn(QStringLiteral("sql_mode")).value_or(QString());
                characterSetClient = rows.stringForColumn(QStringLiteral("character_set_client")).value_or(QString());
                collationConnection = rows.stringForColumn(QStringLiteral("collation_connection")).value_or(QString());
                statement = rows.stringForColumn(QStringLiteral("SQL Original Statement")).value_or(QString()).trimmed();
            },
            &triggerError);
        if (statement.isEmpty()) {
            const QString reason = triggerError.isNull() ? QStringLiteral("No definition received.") : triggerError.localizedDescription();
            QBSetError(error, triggerError.isNull() ? QBError::withDescription(m_errorDomain, 4, reason) : triggerError);
            text += QStringLiteral("/*\r\n * Error exporting trigger: %1.\r\n * Error is: %2\r\n */\r\n")
                        .arg(SQLEscaper::commentText(name), SQLEscaper::commentText(reason));
            continue;
        }
        statement = MySQLExportRoutineLogic::withoutDatabaseQualifier(MySQLClient::removeDefinerFromStatement(statement), database);
        text += MySQLExportRoutineLogic::inSqlMode(
            MySQLExportRoutineLogic::inCharacterSet(QStringLiteral("DELIMITER ;;\r\n%1 ;;\r\nDELIMITER ;\r\n").arg(statement),
                                                    characterSetClient, collationConnection),
            mode);
    }
    return text;
}

QString MySQLExportTableLogic::snapshotStatement() const
{
    // The transaction MySQLExportSnapshot starts: the rows are always read
    // in one of its sessions (ownSnapshot), never a pooled one.
    return QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
}

std::shared_ptr<MorrowExportSnapshot> MySQLExportTableLogic::ownSnapshot(QBError* error)
{
    // A pooled connection would read the TIMESTAMPs in its own zone, and be
    // left in UTC if it were set to.
    return MySQLExportSnapshot::open(m_dbc, error);
}

std::optional<QString> MySQLExportTableLogic::rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath,
                                                        QBError* error) const
{
    const std::optional<QString> sql =
        MorrowNamedQuery::filledQuery(m_dbc, QStringLiteral("Export_TableColumns"), MySQLScript::objectValues(m_tablePath), error);
    if (!sql)
        return std::nullopt;
    QBError runError;
    const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(*sql, &runError);
    if (!rows || !runError.isNull()) {
        QBSetError(error, runError.isNull() ? QBError::withDescription(m_errorDomain, 1, QStringLiteral("No result.")) : runError);
        return std::nullopt;
    }
    static const QStringList geometryTypes{QStringLiteral("geometry"), QStringLiteral("point"), QStringLiteral("linestring"),
                                           QStringLiteral("polygon"), QStringLiteral("multipoint"),
                                           QStringLiteral("multilinestring"), QStringLiteral("multipolygon"),
                                           QStringLiteral("geometrycollection"), QStringLiteral("geomcollection")};
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    QStringList columns;
    bool asStored = true;
    while (rows->next(&runError)) {
        const QString name = rows->stringForColumnIndex(0).value_or(QString());
        const QString type = rows->stringForColumnIndex(1).value_or(QString()).toLower();
        const QString column = escaper->escapeObject(name);
        if (rows->stringForColumnIndex(2).value_or(QString()) == QLatin1String("1")) {
            // Computed again by the server from the columns loaded.
            asStored = false;
            continue;
        }
        if (rows->stringForColumnIndex(3).value_or(QString()) == QLatin1String("1"))
            asStored = false;
        if (geometryTypes.contains(type)) {
            // The server's own value: the SRID and the well-known binary.
            columns.append(QStringLiteral("CAST(%1 AS BINARY) AS %1").arg(column));
            asStored = false;
        } else if (type == QStringLiteral("bit")) {
            columns.append(QStringLiteral("%1 + 0 AS %1").arg(column));
            asStored = false;
        } else {
            columns.append(column);
        }
    }
    if (!runError.isNull()) {
        QBSetError(error, runError);
        return std::nullopt;
    }
    // An invisible column is named, since SELECT * leaves it out.
    return QStringLiteral("SELECT %1 FROM %2").arg(asStored ? QStringLiteral("*") : columns.join(QStringLiteral(", ")), escapedPath);
}

std::optional<QString> MySQLExportTableLogic::valueLiteral(const MorrowEscapingProtocol&, const QVariant& value) const
{
    // Whatever the server's mode: the script loads with backslash escapes.
    return MorrowExportTableLogic::valueLiteral(*MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes), value);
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
        // The escaper's form for bytes: 0x and their hex digits.
        const QByteArray hex = QByteArray::fromRawData(cell.bytes, cell.length).toHex();
        script += "0x";
        script.append(hex.constData(), size_t(hex.size()));
        return true;
    }
    case DatabaseRowCell::Kind::Null:
    case DatabaseRowCell::Kind::Other:
        break;
    }
    return false;
}
