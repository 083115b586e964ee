/*
 * Keeps the connection details and default columns of a create-table window and turns those
 * columns into SQL text in two ways. defaultColumnTexts() prefers the definition text a column
 * carries, while rebuiltColumnDefinitions() ignores it and puts every type to the caller's test.
 * Both take the escaper from the details given to setDbc().
 */
#include "MorrowCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>

MorrowCreateTableWindowController::MorrowCreateTableWindowController(QWidget* parent)
    : QBWindowController(parent)
{
}

MorrowCreateTableWindowController::~MorrowCreateTableWindowController() = default;

QVariant MorrowCreateTableWindowController::createdTableParameters() const
{
    return QVariant();
}

void MorrowCreateTableWindowController::setDbc(const std::shared_ptr<const MorrowDBC>& value)
{
    // Passing null clears the details, which leaves both text methods without an escaper.
    m_dbc = value ? value->copyWithZone() : nullptr;
}

QStringList MorrowCreateTableWindowController::defaultColumnTexts() const
{
    QStringList texts;
    const auto escaper = dbc() ? dbc()->escaper() : nullptr;
    for (const auto& column : defaultColumns()) {
        // A null column or one of another class fails the cast and is skipped, so the result can
        // be shorter than defaultColumns().
        if (const auto definition = std::dynamic_pointer_cast<ImportColumnDefinition>(column)) {
            if (!definition->definition().isEmpty()) {
                texts.append(definition->definition());
                continue;
            }
            const QString name = escaper ? escaper->escapeObject(column->columnName()) : column->columnName();
            // Without an escaper, a required column id of type INT gives "id INT NOT NULL". The
            // three texts are filled in one pass, so a name that contains %2 stays as it is.
            texts.append(QStringLiteral("%1 %2 %3").arg(name, definition->dataType(),
                                                        column->isNullable() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL")));
        }
    }
    return texts;
}

bool MorrowCreateTableWindowController::rebuiltColumnDefinitions(const std::function<bool(const QString&)>& typeIsSafe,
                                                                 QStringList* lines, QStringList* keyColumns, QBError* error) const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, tr("The connection has no escaper.")));
        return false;
    }
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        QString type;
        if (const auto* definition = dynamic_cast<const ImportColumnDefinition*>(column.get()))
            type = definition->dataType().trimmed();
        // A column of another class has an empty type, and that is tested too, so the caller
        // decides whether a column may go without one.
        if (!typeIsSafe(type)) {
            QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, tr("The column type '%1' is not valid.").arg(type)));
            // Lines and keys appended before the refused column stay in the caller's lists, so
            // they count only when the result is true.
            return false;
        }
        QString line = escaper->escapeObject(column->columnName());
        if (!type.isEmpty())
            line += QLatin1Char(' ') + type;
        // The key test overrides the nullable flag: a nullable key column of type INT ends in "INT
        // NOT NULL".
        line += column->isNullable() && !column->isPrimaryKey() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
        lines->append(line);
        if (column->isPrimaryKey())
            keyColumns->append(escaper->escapeObject(column->columnName()));
    }
    return true;
}

#include "moc_MorrowCreateTableWindowController.cpp"
