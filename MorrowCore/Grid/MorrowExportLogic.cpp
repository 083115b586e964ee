/*
 * Supplies the defaults for connectors whose export needs no prelude, notes or snapshot: null
 * pointers and empty strings, with the error arguments left untouched.
 */
#include "MorrowExportLogic.h"

#include "Client/MorrowDBC.h"
#include "Grid/MorrowExportSchemaCreationLogic.h"
#include "Grid/MorrowExportSnapshot.h"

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

QString MorrowExportLogic::exportNotes(QBError*)
{
    return QString();
}

std::shared_ptr<MorrowExportSnapshot> MorrowExportLogic::openSnapshot(QBError*)
{
    return nullptr;
}
