#include "Export/MySQLExportTableLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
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
    if (createError.isNull())
        return create;
    QBSetError(error, createError);
    return QStringLiteral("/*\r\n * Error exporting table: %1.\r\n * Error is: %2\r\n */\r\n\r\n")
        .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(createError.localizedDescription()));
}

QString MySQLExportTableLogic::snapshotStatement() const
{
    return QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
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
