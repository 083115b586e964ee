/*
 * Answers what an import asks about a SQL Server database. The detector's results become type
 * names without touching the server, while the catalogue query's rows go one by one into a list of
 * table models. The connection details are the one stored member, and only the catalogue read uses
 * them.
 */
#include "Import/MSSQLDatabaseImportHelper.h"

#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

MSSQLDatabaseImportHelper::MSSQLDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

MSSQLDatabaseImportHelper::~MSSQLDatabaseImportHelper() = default;

QStringList MSSQLDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList names;
    for (const QBCSVDataTypeDetectorResult& type : types) {
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric) {
            if (type.isDecimal())
                names.append(QStringLiteral("decimal(38,10)"));
            else
                names.append(type.maxNumericValue() < 2147483648ULL ? QStringLiteral("integer") : QStringLiteral("bigint"));
            continue;
        }
        // Doubles from 1: a longest value of 0 or 1 gives nvarchar(1), 50 gives nvarchar(64), and
        // 2049 reaches 4096, which is past the limit and gives nvarchar(max).
        quint64 length = 1;
        while (length < type.maxLength())
            length *= 2;
        names.append(length > 4000 ? QStringLiteral("nvarchar(max)") : QStringLiteral("nvarchar(%1)").arg(length));
    }
    return names;
}

QBImportTableModelPtr MSSQLDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}

QList<QBImportTableModelPtr> MSSQLDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QBImportTableModelPtr> tables;
    QBError error;
    MSSQLScript::readRows(
        m_dbc, QStringLiteral("List_TablesAndColumnsForImport"), {},
        QStringLiteral("MSSQLDatabaseImportHelper:tablesForImportMapper"),
        [&tables](DatabaseResultSet& rows) {
            // Columns are read by position, four texts and then two flags, so the catalogue query
            // must keep this order.
            appendImportColumn(tables, MSSQLScript::text(rows, 0), MSSQLScript::text(rows, 1), MSSQLScript::text(rows, 2),
                               MSSQLScript::text(rows, 3), MSSQLScript::flag(rows, 4), MSSQLScript::flag(rows, 5));
        },
        &error);
    // The method has no error argument, so a failure goes to the log.
    if (!error.isNull())
        QBLog(QStringLiteral("MSSQLDatabaseImportHelper:tablesForImportMapper - ERROR: Failed to read the tables. Error: %1")
                  .arg(error.localizedDescription()));
    return tables;
}
