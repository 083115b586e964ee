#pragma once

#include "QBCoreExport.h"

#include <QDeadlineTimer>
#include <QString>

#include <optional>

// Looks Windows-network (NetBIOS) names up with Samba's nmblookup.
class QBCORE_EXPORT QBNetBiosHelper {
public:
    static QString defaultToolPath();

    // Attempt 0, with five seconds for all attempts together.
    static std::optional<QString> IPAddressFromNetbios(const QString& name);
    static std::optional<QString> IPAddressFromNetbios(const QString& name, uint attemptNumber);
    // An IPv4 address text, or none. The tool runs at most three times (attempts
    // 0 to 2, a quarter second apart) and never past the deadline; a name that
    // no NetBIOS name could be is never handed to it.
    static std::optional<QString> IPAddressFromNetbios(const QString& name, uint attemptNumber,
                                                      const QDeadlineTimer& deadline,
                                                      const QString& toolPath = defaultToolPath());

    // 1 to 15 letters, digits and the punctuation NetBIOS names allow, not
    // beginning with "-"; "." and "#" (the tool's type suffix) are refused.
    static bool isValidNetbiosName(const QString& name);
};
