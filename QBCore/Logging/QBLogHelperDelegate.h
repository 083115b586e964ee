#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QBError;
class QBLogHelper;

// Receives everything the logger forwards. Each operation is optional: the
// default returns false ("not handled"), as a delegate that leaves it out.
// Called on the logging thread, possibly from several threads at once.
class QBCORE_EXPORT QBLogHelperDelegate {
public:
    virtual ~QBLogHelperDelegate();

    virtual bool logMessageType(QBLogHelper& logger, quint64 type, const QString& message);
    virtual bool clearLogFiles(QBLogHelper& logger);
    virtual bool logEvent(QBLogHelper& logger, const QString& event, const std::optional<QVariantMap>& details);
    virtual bool logError(QBLogHelper& logger, const QBError& error, const std::optional<QVariantMap>& details);
    virtual bool setCrashDetails(QBLogHelper& logger, const QVariant& value, const QString& key);
    virtual bool logLogin(QBLogHelper& logger, const QString& kind, bool success, const QVariant& details);
};
