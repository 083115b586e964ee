#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;
class SnowflakeDatabaseConnectionDetails;

// The server version of each account, asked once per process and kept by
// host and port (an empty answer too, so a failed look-up is not repeated).
// Look-ups of one host and port wait for each other; other hosts go on.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeVersionHelper {
public:
    using Reader = std::function<std::optional<QString>(QBError* error)>;

    static SnowflakeVersionHelper& sharedInstance();

    // The details' kept version, else one asked through a pooled client.
    QString versionForDBC(const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& dbc);
    // The same, asked on this connected client.
    QString versionForClient(MorrowDatabaseClient& client);
    // Runs "DatabaseTree_ServerVersion": the first non-empty first column.
    static std::optional<QString> unsafeVersionForClient(MorrowDatabaseClient& client, QBError* error);
    // MD5 of "host:port".
    static QString identifierForDBC(const MorrowDBC& dbc);

    // The kept version of the key, else the reader's answer (empty when it
    // failed), kept. Errors of the reader go to the details' reports.
    QString versionFor(const std::shared_ptr<SnowflakeDatabaseConnectionDetails>& dbc, const Reader& read);
    // Forgets every kept version (tests).
    void clear();

private:
    struct Entry {
        std::mutex reading;
        std::optional<QString> version;
    };
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Entry>> m_lookup;
};
