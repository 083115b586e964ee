#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

#include <memory>

class ClickHouseDatabaseConnectionDetails;

namespace ClickHouseConnectionFields {
// The shared server form's fields for ClickHouse: name, host, port (9000
// when empty), user, password with "Remember password" and the TLS choice
// ("useTLS") and read-only. No database (a saved connection opens "default"), no SSH
// (the client connects to the host itself) and no TLS files.
MORROWCLICKHOUSECORE_EXPORT MorrowConnectionFieldList fieldList();
} // namespace ClickHouseConnectionFields

// The ClickHouse connection window: the shared server form over the fields
// above. Save and Connect store the connection before the sheet ends; a
// failed save or trial keeps the sheet open with the error. Until a Connect
// made its details, dbc() answers the details the window was given, into
// which setRecentConnection copies host, port, user, password and id only.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit ClickHouseConnectionWindowController(QWidget* parent = nullptr);
    ~ClickHouseConnectionWindowController() override;

    std::shared_ptr<MorrowDBC> dbc() const override;
    // ClickHouse details replace the window's; others are ignored.
    void setDBC(const std::shared_ptr<MorrowDBC>& dbc) override;
    void setRecentConnection(const SQLRecentConnectionPointer& recentConnection) override;

private:
    std::shared_ptr<ClickHouseDatabaseConnectionDetails> m_internalDBC;
};
