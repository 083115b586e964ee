/*
 * Declares a loader that scripts the drop of one function or procedure, through an instance or
 * through a static method that needs just the entry and a connection.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>

class MorrowDBC;
class QBError;

// "DROP FUNCTION IF EXISTS path(types);" or "DROP PROCEDURE …".
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptDropProgrammabilityQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptDropProgrammabilityQueryLoader(const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForDrop(const SnowflakeProgrammabilityObject& entry, const std::shared_ptr<MorrowDBC>& dbc);

private:
    // Held by value, so the loader does not depend on the caller's entry staying alive.
    SnowflakeProgrammabilityObject m_entry;
};
