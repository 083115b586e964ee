/*
 * Hands the current string and a sample in libpq's key=value form to the shared connection string
 * sheet, and adds no behaviour of its own.
 */
#include "ConnectionWindow/PostgresConnectionStringWindowController.h"

PostgresConnectionStringWindowController::PostgresConnectionStringWindowController(const QString& connectionString,
                                                                                   QWidget* parent)
    : MorrowConnectionStringWindowController(connectionString,
                                             QStringLiteral("host=db.example port=5432 dbname=shop sslmode=verify-full"), parent)
{
}

#include "moc_PostgresConnectionStringWindowController.cpp"
