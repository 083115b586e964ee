#include "Export/MySQLExportSchemaCreationLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <utility>

namespace {

bool isExportEntryOfType(const MorrowExportableEntry& entry, const QString& type)
{
    return entry.type().startsWith(type, Qt::CaseInsensitive);
}

} // namespace

MySQLExportSchemaCreationLogic::MySQLExportSchemaCreationLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

void MySQLExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries,
                                                                     QIODevice* fileHandle, QStringConverter::Encoding)
{
    if (!m_dbc)
        return;
    // A file of its own for every object: a stand-in there could replace the view itself.
    if (fileHandle) {
        QBError error;
        m_standIns = viewStandIns(entries, &error);
        if (!error.isNull())
            QBLog(QStringLiteral("MySQLExportSchemaCreationLogic - The views' columns could not be read: %1")
                      .arg(error.localizedDescription()));
        // They follow the session settings (their names may need utf8mb4):
        // with the prologue when it is still to be written, else here.
        if (m_prologueWritten)
            fileHandle->write(std::exchange(m_standIns, QString()).toUtf8());
    }
}

QString MySQLExportSchemaCreationLogic::viewStandIns(const QList<MorrowExportableEntryPtr>& entries, QBError* error) const
{
    QString text;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbc->escaper();
    for (const MorrowExportableEntryPtr& entry : entries) {
        if (!entry || !isExportEntryOfType(*entry, QStringLiteral("View")))
            continue;
        QStringList columns;
        QBError columnsError;
        MySQLScript::forEachRowOfNamedQuery(
            m_dbc, QStringLiteral("Export_ViewColumns"), MySQLScript::objectValues(entry->path()),
            QStringLiteral("MySQLExportSchemaCreationLogic:standIn"),
            [&](DatabaseResultSet& rows) {
                columns.append(QStringLiteral("1 AS %1").arg(escaper->escapeObject(rows.stringForColumnIndex(0).value_or(QString()))));
            },
            &columnsError);
        if (!columnsError.isNull() || columns.isEmpty()) {
            // Its own definition still follows; only views before it cannot use it.
            QBSetError(error, columnsError);
            continue;
        }
        text += QStringLiteral("CREATE OR REPLACE VIEW %1 AS SELECT %2;\r\n")
                    .arg(escaper->escapeObjectPath(entry->path()), columns.join(QStringLiteral(", ")));
    }
    if (!text.isEmpty())
        text = QStringLiteral("-- Stand-ins of the views, each replaced by its definition below.\r\n") + text
               + QStringLiteral("\r\n");
    return text;
}

QString MySQLExportSchemaCreationLogic::scriptPrologue() const
{
    m_prologueWritten = true;
    return QStringLiteral("SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT, @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS,"
                          " @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION;\r\n"
                          "SET NAMES utf8mb4;\r\n"
                          "SET @OLD_TIME_ZONE=@@TIME_ZONE, TIME_ZONE='+00:00';\r\n"
                          "SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0;\r\n"
                          "SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n"
                          // The mode the dump tool loads in, whatever the loader's: no
                          // strict or zero-date mode refuses a value the source holds,
                          // literals take backslashes, and a key of 0 stays 0. Each
                          // routine and trigger sets its own around itself.
                          "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';\r\n\r\n")
           + m_standIns;
}

QString MySQLExportSchemaCreationLogic::scriptEpilogue() const
{
    return QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\r\n"
                          "SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS;\r\n"
                          "SET TIME_ZONE=@OLD_TIME_ZONE;\r\n"
                          "SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT, CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS,"
                          " COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION;\r\n"
                          "SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n");
}
