#include "MorrowExportLogic.h"

#include "Client/MorrowDBC.h"
#include "Grid/MorrowExportSchemaCreationLogic.h"

MorrowExportLogic::MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}
MorrowExportLogic::~MorrowExportLogic() = default;

std::shared_ptr<MorrowExportSchemaCreationLogic> MorrowExportLogic::getSchemaCreationLogic()
{
    return nullptr;
}

QString MorrowExportLogic::exportLimitations() const
{
    return QString();
}
