#include "MorrowExportLogic.h"

#include "Client/MorrowDBC.h"

MorrowExportLogic::MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}
MorrowExportLogic::~MorrowExportLogic() = default;
