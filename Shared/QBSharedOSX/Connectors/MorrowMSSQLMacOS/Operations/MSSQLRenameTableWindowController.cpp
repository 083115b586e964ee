/*
 * Passes the base rename sheet a static check, so a typed name is accepted only if isWordName()
 * takes it with "_" as the extra character.
 */
#include "Operations/MSSQLRenameTableWindowController.h"

#include <QStringView>

MSSQLRenameTableWindowController::MSSQLRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : MorrowRenameTableWindowController(initialTableName, &MSSQLRenameTableWindowController::isValidTableName, parent)
{
}

bool MSSQLRenameTableWindowController::isValidTableName(const QString& name)
{
    return MorrowRenameTableView::isWordName(name, QStringLiteral("_"));
}

#include "moc_MSSQLRenameTableWindowController.cpp"
