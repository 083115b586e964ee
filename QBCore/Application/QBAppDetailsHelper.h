#pragma once

#include "QBCoreExport.h"

#include <QString>

// The application's display name, shown in windows and messages.
class QBCORE_EXPORT QBAppDetailsHelper {
public:
    // Made once; making it reads the name from the application object.
    static QBAppDetailsHelper& sharedInstance();

    QString appName() const;
    // Replaces the name for the whole process.
    void setCustomAppName(const QString& name);

private:
    QBAppDetailsHelper();
};
