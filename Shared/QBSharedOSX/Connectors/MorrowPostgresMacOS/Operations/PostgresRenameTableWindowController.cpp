/*
 * Hands PostgresDatabaseClient::isTableNameValid to the shared rename sheet as its name check, and
 * adds no behaviour of its own.
 */
#include "Operations/PostgresRenameTableWindowController.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>

PostgresRenameTableWindowController::PostgresRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : MorrowRenameTableWindowController(initialTableName, &PostgresDatabaseClient::isTableNameValid, parent)
{
}

#include "moc_PostgresRenameTableWindowController.cpp"
