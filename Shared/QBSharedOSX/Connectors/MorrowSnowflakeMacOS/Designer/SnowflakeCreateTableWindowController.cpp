/*
 * Creates a Snowflake table from the schema and name entered in the shared create-table window.
 * onAccept checks the input, has creationQueryForColumns build the statement and hands it to the
 * base class to run. cachedDefaultSchema supplies the fallback schema from the connection details
 * already held, and createdTablePath reports the schema and table as separate path parts.
 */
#include "Designer/SnowflakeCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>

#include <QLineEdit>

SnowflakeCreateTableWindowController::SnowflakeCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("SnowflakeCreateTableWindowController"));
}

SnowflakeCreateTableWindowController::~SnowflakeCreateTableWindowController() = default;

std::optional<QString> SnowflakeCreateTableWindowController::cachedDefaultSchema() const
{
    // Missing details or details of another type give a null cast, which ends in the same "PUBLIC"
    // as an empty current schema.
    const auto snowflake = std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(dbc());
    const QString current = snowflake ? snowflake->currentSchema() : QString();
    return current.isEmpty() ? QStringLiteral("PUBLIC") : current;
}

QStringList SnowflakeCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

bool SnowflakeCreateTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_-"));
}

QString SnowflakeCreateTableWindowController::creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                                                     const QString& schema, const std::shared_ptr<MorrowDBC>& dbc)
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside a column
    // definition stays as written. The definitions "id int" and "name text" become two lines with
    // a comma after the first. Only a missing list selects "Column1 int"; a list that is present
    // but empty would give an empty body.
    return QStringLiteral("CREATE TABLE %1 (\r\n%2\r\n);")
        .arg(dbc->escaper()->escapeObjectPath({schema, tableName}),
             columns ? columns->join(QStringLiteral(",\r\n")) : QStringLiteral("Column1 int"));
}

void SnowflakeCreateTableWindowController::onAccept()
{
    windowDidLoad();
    // A second OK while work is still running is ignored, so the statement is not started twice.
    if (isBusy())
        return;
    const QString schema = createdTableSchemaName();
    const QString table = createdTableName();
    // An empty schema is refused here with the same message as a bad table name, before any
    // statement is built.
    if (schema.isEmpty() || !isValidTableName(table)) {
        showError(QStringLiteral("The specified table name is invalid."), tableNameTextField());
        return;
    }
    // The statement needs the connection's escaper for the path, so nothing is run without
    // details.
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return;
    // Opened from the tree the sheet has no columns and makes "Column1 int";
    // the columns an import gives are written as given.
    runCreateStatement(creationQueryForColumns(defaultColumnsGiven() ? std::optional<QStringList>(defaultColumnTexts()) : std::nullopt,
                                               table, schema, details),
                       QStringLiteral("Creating table. Please wait."));
}

#include "moc_SnowflakeCreateTableWindowController.cpp"
