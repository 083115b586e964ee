#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>

class MorrowDBC;
class QBError;

// "CREATE OR REPLACE FUNCTION path(args)", RETURNS, LANGUAGE and the body
// between $$ lines (a body holding $$ goes in as a quoted literal).
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptCreateProgrammabilityQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptCreateProgrammabilityQueryLoader(const SnowflakeProgrammabilityObject& entry, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString scriptForObject(const SnowflakeProgrammabilityObject& object, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> scriptForCreateEntry(const SnowflakeProgrammabilityObject& entry,
                                                       const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    SnowflakeProgrammabilityObject m_entry;
};
