#include "MorrowCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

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
    m_dbc = value ? value->copyWithZone() : nullptr;
}

QStringList MorrowCreateTableWindowController::defaultColumnTexts() const
{
    QStringList texts;
    const auto escaper = dbc() ? dbc()->escaper() : nullptr;
    for (const auto& column : defaultColumns()) {
        if (const auto definition = std::dynamic_pointer_cast<ImportColumnDefinition>(column)) {
            if (!definition->definition().isEmpty()) {
                texts.append(definition->definition());
                continue;
            }
            const QString name = escaper ? escaper->escapeObject(column->columnName()) : column->columnName();
            texts.append(QStringLiteral("%1 %2 %3").arg(name, definition->dataType(),
                                                        column->isNullable() ? QStringLiteral("NULL") : QStringLiteral("NOT NULL")));
        }
    }
    return texts;
}

#include "moc_MorrowCreateTableWindowController.cpp"
