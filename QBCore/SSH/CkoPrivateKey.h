#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class CkoSshKey;

// A private key of the kit loaded from bytes in any format it reads: PuTTY,
// OpenSSH or PEM (PKCS#1, PKCS#8, SEC1).
class QBCORE_EXPORT CkoPrivateKey {
public:
    CkoPrivateKey();
    ~CkoPrivateKey();
    CkoPrivateKey(const CkoPrivateKey&) = delete;
    CkoPrivateKey& operator=(const CkoPrivateKey&) = delete;

    bool loadAnyFormat(const QByteArray& data, const QString& password);
    QString keyType() const;
    QString lastErrorText() const;

private:
    std::unique_ptr<CkoSshKey> m_key;
};
