#include "Operations/MSSQLRenameTableWindowController.h"

#include <QStringView>

MSSQLRenameTableWindowController::MSSQLRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : MorrowRenameTableWindowController(initialTableName, &MSSQLRenameTableWindowController::isValidTableName, parent)
{
}

bool MSSQLRenameTableWindowController::isValidTableName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Scalars, not UTF-16 units: a letter outside the basic plane is one letter.
    for (const char32_t scalar : QStringView(name).toUcs4()) {
        if (scalar == U'_' || QChar::isLetter(scalar) || QChar::isDigit(scalar) || QChar::isMark(scalar))
            continue;
        return false;
    }
    return true;
}

#include "moc_MSSQLRenameTableWindowController.cpp"
