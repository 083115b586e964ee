#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QString>

// What sybdb.h cannot set on a login (encryption, the CA file, the host-name
// check, TLS 1.0) goes into a FreeTDS configuration of our own: one section
// per server and TLS settings, in a 0600 file of a 0700 folder under the
// user's runtime folder, rewritten whole and atomically when a section is
// added. FREETDSCONF names it; FreeTDS reads it at every open.
class MORROWMSSQLCORE_EXPORT MSSQLFreeTDSConfig {
public:
    struct Server {
        QString host;
        quint16 port = 1433;
        // MSSQLEncryptionLevel.
        quint64 encryptionLevel = 0;
        // Verified logins: the CA file, empty for the system's.
        QString caFile;
        bool enableTLSv1 = false;
    };

    // Makes the folder and the file and sets FREETDSCONF. Call once before
    // other threads run (it changes the environment); later calls do nothing.
    static void install();
    static QString path();
    // A new folder of its own under base, 0700 and the user's; empty when
    // none could be made.
    static QString makePrivateFolder(const QString& base);
    // A folder (not a link to one) that this user owns and nobody else may enter.
    static bool isPrivateFolder(const QString& folder);
    // The section name FreeTDS is to open for the server; written first when new.
    // Empty when the file could not be written.
    static QString sectionFor(const Server& server);
    // The text of one section.
    static QString sectionText(const QString& name, const Server& server);
};
