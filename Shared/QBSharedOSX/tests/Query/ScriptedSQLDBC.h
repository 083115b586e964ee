#pragma once

#include <MorrowCore/Client/MorrowDBC.h>

#include "Scripted/ScriptedClient.h"

// Scripted details as the query tab's tests use them: the scripted dialect,
// and no result-grid helper.
class ScriptedSQLDBC : public ScriptedDBC {
public:
    using ScriptedDBC::ScriptedDBC;
    static std::shared_ptr<ScriptedSQLDBC> make(const QString& connectionId, std::shared_ptr<ScriptedServer> server)
    {
        auto dbc = std::make_shared<ScriptedSQLDBC>(std::move(server));
        dbc->setConnectionId(connectionId);
        return dbc;
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<ScriptedSQLDBC>(server());
        copyBaseFieldsTo(*copy);
        return copy;
    }
    std::shared_ptr<MorrowResultSetViewControllerHelper> createResultSetViewControllerHelper() override
    {
        return nullptr;
    }
};
