#include "MorrowCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>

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

#include "moc_MorrowCreateTableWindowController.cpp"
