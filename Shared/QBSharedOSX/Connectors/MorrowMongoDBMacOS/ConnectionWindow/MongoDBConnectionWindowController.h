#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/Connections/MorrowConnectionFieldList.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectionForm.h>

class QLineEdit;

namespace MongoDBConnectionFields {
// The shared server form's fields for MongoDB: name, server type (standard
// or SRV, stored as "useSVR"), host, port (27017 when empty), user,
// password with "Remember password", authentication source and database,
// with SSH; no TLS files.
MORROWMONGODBMACOS_EXPORT MorrowConnectionFieldList fieldList();
} // namespace MongoDBConnectionFields

// The MongoDB connection window: the shared server form over the fields
// above, with a read-only preview of the connection string (password
// masked) that follows every change, and the server's databases under the
// database field, listed with a host alone, in the server's order.
class MORROWMONGODBMACOS_EXPORT MongoDBConnectionWindowController : public MorrowServerConnectionForm {
    Q_OBJECT

public:
    explicit MongoDBConnectionWindowController(QWidget* parent = nullptr);
    ~MongoDBConnectionWindowController() override;

    void setRecentConnection(const SQLRecentConnectionPointer& recentConnection) override;

    QLineEdit* connectionStringTextField() const { return m_connectionStringField; }
    QComboBox* serverTypeComboBox() const;
    // Shows the connection string of the form's current values.
    void updateConnectionString();

private:
    QLineEdit* m_connectionStringField = nullptr;
};
