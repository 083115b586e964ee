#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

// The TLS settings of one PostgreSQL connection: libpq's sslmode word, the
// compression choice, and four files (client key, client certificate, root
// certificate, revocation list), each kept as the path the user picked and
// as its contents, so a connection still has its files where the path does
// not resolve (another machine). The client key is secret: never logged.
// A plain value: each holder keeps its own copy.
class MORROWPOSTGRESCORE_EXPORT PostgresSSLDetails {
public:
    enum class File { ClientKey, ClientCertificate, ServerRootCertificate, ServerRevocationList };
    static constexpr File allFiles[] = {File::ClientKey, File::ClientCertificate, File::ServerRootCertificate,
                                        File::ServerRevocationList};

    // libpq's sslmode word as the user chose it; stored unchecked (the client
    // refuses an unknown word before connecting).
    std::optional<QString> sslMode;
    // The mode of a connection that stores none, which the TLS sheet shows
    // for new settings: the certificate and the host name checked.
    static QString defaultSSLMode() { return QStringLiteral("verify-full"); }
    bool sslCompression = false;

    const std::optional<QString>& path(File file) const;
    void setPath(File file, const std::optional<QString>& value);
    const std::optional<QByteArray>& data(File file) const;
    void setData(File file, const std::optional<QByteArray>& value);

    // A path or contents of at least one file; the mode alone does not count.
    bool isConfigured() const;
    // Whether a connection with these settings (none stored: the default
    // mode) talks to its server over TLS only: its mode requires it.
    static bool requiresTLS(const std::optional<PostgresSSLDetails>& details);
    // Reads each picked file through its stored bookmark: every one when
    // forced (the user just picked them), else only those without contents,
    // so contents that came with a stored form win. A file that cannot be
    // read keeps its contents and is logged.
    void loadDataFromFiles(bool force);

    // The stored form (inside a saved connection under "sslDetails"):
    // contents as Base64 in lines of 64 characters joined by CR LF.
    static QVariantMap dictionaryForSSLDetails(const PostgresSSLDetails& details);
    // Reads the stored form, then loads files whose contents it lacks.
    static PostgresSSLDetails SSLDetailsFromDictionary(const QVariantMap& dictionary);
    // Standard Base64 with padding, broken into lines of 64 characters.
    static QString base64Lines(const QByteArray& data);

    bool operator==(const PostgresSSLDetails& other) const = default;

private:
    std::optional<QString> m_paths[4];
    std::optional<QByteArray> m_data[4];
};
