/*
 * Hands the shared rename sheet a name check, which is static and so needs no finished object when
 * the base constructor takes its address.
 */
#include "Operations/SnowflakeRenameTableWindowController.h"

SnowflakeRenameTableWindowController::SnowflakeRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : MorrowRenameTableWindowController(initialTableName, &SnowflakeRenameTableWindowController::isValidTableName, parent)
{
}

bool SnowflakeRenameTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_"));
}

#include "moc_SnowflakeRenameTableWindowController.cpp"
