#include "Designer/MSSQLCreateTableWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Client/MSSQLClient.h>
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableLogic.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Sheets/MorrowRenameTableView.h>

#include <QLineEdit>

MSSQLCreateTableWindowController::MSSQLCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("MSSQLCreateTableWindowController"));
    // The tree only checks the name; the import asks for the table.
    setActuallyCreatesTable(false);
}

MSSQLCreateTableWindowController::~MSSQLCreateTableWindowController() = default;

std::optional<QString> MSSQLCreateTableWindowController::cachedDefaultSchema() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return std::nullopt;
    const QStringList schemas = MSSQLClient::defaultSchemasForConnectionId(details->connectionId()).value_or(QStringList());
    if (schemas.isEmpty())
        return std::nullopt;
    return schemas.first();
}

QStringList MSSQLCreateTableWindowController::createdTablePath() const
{
    return {createdTableSchemaName(), createdTableName()};
}

bool MSSQLCreateTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_-"));
}

QString MSSQLCreateTableWindowController::existenceQuery(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
{
    QString path = dbc->escaper()->escapeObjectPath(tablePath);
    path.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("SELECT CASE WHEN OBJECT_ID(N'%1') IS NULL THEN 0 ELSE 1 END;").arg(path);
}

void MSSQLCreateTableWindowController::onAccept()
{
    windowDidLoad();
    if (isBusy())
        return;
    const QStringList path = createdTablePath();
    if (path.at(0).isEmpty() || !isValidTableName(path.at(1))) {
        showError(QStringLiteral("The specified table name is invalid."), tableNameTextField());
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return;
    auto exists = std::make_shared<bool>(false);
    MorrowPoolRunOptions options;
    options.retryOnError = true;
    runOnPooledClient(
        "onAccept",
        [details, path, exists](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(existenceQuery(path, details), blockError);
            if (!rows)
                return;
            while (rows->next(blockError))
                *exists = rows->numberForColumnIndex(0).toLongLong() != 0;
        },
        [this, path, exists](const QBError& error) { existenceChecked(path, *exists, error); }, options);
}

void MSSQLCreateTableWindowController::existenceChecked(const QStringList& path, bool exists, const QBError& error)
{
    if (!error.isNull()) {
        // An unanswered check is no proof that the name is free.
        showError(QStringLiteral("Unable to create table"), tableNameTextField(), error.localizedDescription());
        return;
    }
    if (exists) {
        showError(QStringLiteral("Unable to create table"), tableNameTextField(),
                  QStringLiteral("Table `%1` already exist.").arg(path.join(u'.')));
        return;
    }
    if (!actuallyCreatesTable()) {
        finishAccepted();
        return;
    }
    const QStringList texts = defaultColumnTexts();
    runCreateStatement(MSSQLAlterTableLogic::creationQueryForColumns(
                           texts.isEmpty() ? std::nullopt : std::optional<QStringList>(texts), path.at(1), path.at(0), dbc()),
                       QStringLiteral("Creating table. Please wait."));
}

#include "moc_MSSQLCreateTableWindowController.cpp"
