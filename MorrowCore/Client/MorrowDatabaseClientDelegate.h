#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/SSH/QBChilkatSSHTunnelDelegate.h>

#include <QString>

#include <optional>

class MorrowDatabaseClient;

// The questions a client asks while connecting: the tunnel's, and a new
// password when the server says the old one expired. The connecting thread
// waits for the answers.
class MORROWCORE_EXPORT MorrowDatabaseClientDelegate : public QBChilkatSSHTunnelDelegate {
public:
    ~MorrowDatabaseClientDelegate() override;
    // The new password; *cancelled becomes true when the user cancelled.
    virtual std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient& client, bool* cancelled) = 0;
};
