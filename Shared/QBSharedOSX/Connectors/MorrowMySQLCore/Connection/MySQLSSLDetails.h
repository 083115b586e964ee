#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <optional>

// Two texts are equal when both are absent, or both present with the same
// characters: an absent text never equals an empty one.
MORROWMYSQLCORE_EXPORT bool QBIsStringEqual(const QString& a, const QString& b);

// How a MySQL connection uses TLS (the TLS sheet's enforce list).
enum MySQLSSLEnforceChoice : qint64 {
    // TLS first; without it only on the local machine or through the tunnel.
    MySQLSSLEnforceChoicePreferred = 0,
    // TLS or no connection.
    MySQLSSLEnforceChoiceRequired = 1,
    // No TLS.
    MySQLSSLEnforceChoiceDisabled = 2,
};

// The TLS material of a MySQL connection: the files the user chose and
// copies of their contents, so a connection still works where the files
// cannot be reached (the client then hands the copies over in private
// temporary files).
struct MORROWMYSQLCORE_EXPORT MySQLSSLDetails {
    QString sslClientKeyFilePath;
    QString sslCACertificateFilePath;
    QString sslClientCertificateFilePath;
    QByteArray sslClientKeyData;
    QByteArray sslClientCertificateData;
    QByteArray sslCACertificateData;
    qint64 enforceSSLMode = MySQLSSLEnforceChoicePreferred;

    bool isConfigured() const;
    // Fills the copies from the files through their bookmarks: every
    // configured file with force, only the missing copies without. A file
    // that cannot be read keeps the old copy (logged).
    void loadDataFromFiles(bool force);
    bool operator==(const MySQLSSLDetails& other) const;

    // The choice a connection runs with: its own, else a new one's (the
    // first of the TLS sheet's list).
    static qint64 enforceChoice(const std::optional<MySQLSSLDetails>& details)
    {
        return details ? details->enforceSSLMode : MySQLSSLDetails().enforceSSLMode;
    }

    static QVariantMap dictionaryForSSLDetails(const MySQLSSLDetails& details);
    static MySQLSSLDetails SSLDetailsFromDictionary(const QVariantMap& dictionary);
    // Base64 in lines of 64 characters joined by CR LF, none after the last.
    static QString base64Lines(const QByteArray& bytes);
};

