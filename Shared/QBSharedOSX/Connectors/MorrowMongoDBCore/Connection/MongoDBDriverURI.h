#pragma once

#include "MorrowMongoDBCoreExport.h"

#include <QString>
#include <QStringList>

#include <memory>

class MongoDBDatabaseConnectionDetails;
class QBError;
struct _mongoc_uri_t;

// The driver's URI of a connection, built from the host and port (or the
// SRV name) with setters, so no user, password, database or authentication
// source text can add an option. Never tlsAllowInvalidCertificates or
// tlsInsecure: an SRV connection verifies its certificates against the
// system's store.
class MORROWMONGODBCORE_EXPORT MongoDBDriverURI {
public:
    ~MongoDBDriverURI();

    // localPort, when not 0, is an SSH tunnel's end: 127.0.0.1 at that port,
    // a direct connection. Refuses a host that is no host name or address.
    static std::unique_ptr<MongoDBDriverURI> make(const MongoDBDatabaseConnectionDetails& details, quint16 localPort,
                                                  QBError* error = nullptr);
    // A host name, an IPv4 or IPv6 address (an SRV name must be a host name
    // of three labels or more).
    static bool isValidHost(const QString& host, bool srv);
    // The connection string shown to people, password masked.
    static QString displayString(const MongoDBDatabaseConnectionDetails& details);

    _mongoc_uri_t* handle() const { return m_uri; }
    // What the driver holds, for tests.
    QString username() const;
    QString password() const;
    QString database() const;
    QString authSource() const;
    QStringList hosts() const;
    bool usesSRV() const;
    bool usesTLS() const;
    // The option names set (lower case, as the driver keeps them).
    QStringList optionNames() const;

private:
    explicit MongoDBDriverURI(_mongoc_uri_t* uri);
    _mongoc_uri_t* m_uri;
};
