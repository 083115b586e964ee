#pragma once

#include "MorrowCoreExport.h"

#include <memory>

class MorrowDBC;

// The export of database objects as SQL scripts, bound to one connection.
class MORROWCORE_EXPORT MorrowExportLogic {
public:
    explicit MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowExportLogic();
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
