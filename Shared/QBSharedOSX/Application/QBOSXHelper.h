#pragma once

#include "QBSharedExport.h"

#include <QString>

// Process-wide facts about the host: the console user's name and whether
// the running system needs the old-release workaround.
class QBSHARED_EXPORT QBOSXHelper {
public:
    static QBOSXHelper& sharedInstance();

    // Reads and keeps the console user's name; "<none>" when there is none.
    static QString getUsername();
    QString currentUsername() const { return m_username; }
    static bool yosemiteHackFix();
    // Whether a system version text names one of the releases with the fault.
    static bool versionNeedsHackFix(const QString& versionText);

private:
    QBOSXHelper();
    QString m_username;
};
