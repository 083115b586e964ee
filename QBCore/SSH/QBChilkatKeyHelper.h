#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

class QBError;

// Key of the kit's failure XML and of its first message in the error of validateSSHPrivateKey.
inline const QString QBChilkatKeyHelperErrorXMLKey = QStringLiteral("ErrorXML");
inline const QString QBChilkatKeyHelperErrorMessageKey = QStringLiteral("ErrorMessage");

// Checks that a key file and its pass phrase load before a connection is saved or made.
class QBCORE_EXPORT QBChilkatKeyHelper {
public:
    // True when the bytes hold a private key that loads with the pass phrase
    // (PuTTY formats 2 and 3, OpenSSH, PEM); then *isPrivateKey is set. A
    // public key is refused: it cannot log in. The error ("Failed to
    // validate") carries the kit's failure XML and its first message.
    static bool validateSSHPrivateKey(const QByteArray& keyData, const QString& password, bool* isPrivateKey = nullptr,
                                      QBError* error = nullptr);
    // The contents of at most `limit` elements named "error", joined with
    // "\r\n"; null when the XML does not load.
    static QString errorFromXMLString(const QString& xml, quint64 limit);

    static QString errorDomain();
};
