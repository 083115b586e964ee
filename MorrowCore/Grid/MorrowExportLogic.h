#pragma once

#include "MorrowCoreExport.h"

#include <memory>

class MorrowDBC;
class MorrowExportSchemaCreationLogic;

// The export of database objects as SQL scripts, bound to one connection.
// Connectors subclass it to write, ahead of every object's script, what the
// selected objects need (a schema creation, for instance); the base needs nothing.
class MORROWCORE_EXPORT MorrowExportLogic {
public:
    explicit MorrowExportLogic(std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowExportLogic();
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    // The prelude writer, or null when there is none (the base).
    virtual std::shared_ptr<MorrowExportSchemaCreationLogic> getSchemaCreationLogic();

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
