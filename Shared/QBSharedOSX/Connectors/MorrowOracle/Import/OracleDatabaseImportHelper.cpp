/*
 * Answers an import's questions about an Oracle database. Column types for a new table are worked
 * out from the detector's results alone, without a connection. The list of existing tables comes
 * from a named catalogue query, run on a pooled client against the helper's own copy of the
 * connection details and gathered row by row into table models.
 */
#include "Import/OracleDatabaseImportHelper.h"

#include "Connection/OracleSchemaHelper.h"
#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

namespace {

// NVARCHAR2 holds at most 2000 characters in Oracle's national character set.
constexpr quint64 oracleWidestNVarchar2 = 2000;

} // namespace

OracleDatabaseImportHelper::OracleDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

OracleDatabaseImportHelper::~OracleDatabaseImportHelper() = default;

// Gives one name per detected type, in the same order. Whatever is not Numeric takes the text
// path, sized by its longest value.
QStringList OracleDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList names;
    for (const QBCSVDataTypeDetectorResult& type : types) {
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric) {
            names.append(type.isDecimal() ? QStringLiteral("decimal") : QStringLiteral("integer"));
            continue;
        }
        // A length of 5 gives 8, and 0 or 1 gives 1. A length of 1500 doubles up to 2048, past the
        // limit, yet still fits, so it gets nvarchar2(2000); 2001 no longer fits and becomes clob.
        quint64 size = 1;
        while (size < type.maxLength())
            size *= 2;
        if (size <= oracleWidestNVarchar2)
            names.append(QStringLiteral("nvarchar2(%1)").arg(size));
        else if (type.maxLength() <= oracleWidestNVarchar2)
            names.append(QStringLiteral("nvarchar2(%1)").arg(oracleWidestNVarchar2));
        else
            names.append(QStringLiteral("clob"));
    }
    return names;
}

QBImportTableModelPtr OracleDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    // The model starts with its path alone; no columns are set here and the catalogue is not
    // asked.
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}

QList<QBImportTableModelPtr> OracleDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QList<QBImportTableModelPtr> tables;
    QBError error;
    const QString clause = OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("c.OWNER"), m_dbc->connectionId());
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(
        m_dbc, QStringLiteral("List_TablesAndColumnsForImport"),
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, &error);
    if (sql) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Clearing first means that a repeated run of this block starts afresh instead of
                // adding the same columns twice.
                tables.clear();
                const auto rows = client->executeQuery(*sql, blockError);
                const auto text = [&rows](quint64 column) { return rows->stringForColumnIndex(column).value_or(QString()); };
                // Cells are read by position, so the named query must keep its column order: four
                // texts, then two numbers where nonzero means true. A NULL cell reads as an empty
                // text, or as false for the two flags. The test of rows comes before the first use
                // of text, which dereferences it.
                while (rows && rows->next(blockError))
                    appendImportColumn(tables, text(0), text(1), text(2), text(3), text(4).toLongLong() != 0,
                                       text(5).toLongLong() != 0);
            },
            QStringLiteral("OracleDatabaseImportHelper:tablesForImportMapper:"), m_dbc, &error);
    }
    // An error can come after some rows were already added; clearing keeps a half-read catalogue
    // from passing as the full list.
    if (!error.isNull()) {
        QBLog(QStringLiteral("List_TablesAndColumnsForImport had no entries. Error: %1.").arg(error.localizedDescription()));
        tables.clear();
    }
    return tables;
}
