#pragma once

#include "MorrowCoreExport.h"

#include <QJsonObject>

#include <optional>

class QBUserDefaults;

// The port tester's and host cache's logging switches; kept, saved and synchronised.
class MORROWCORE_EXPORT MorrowLoggingPreferences {
public:
    static const QString logPortCheckerKey;
    static const QString logHostCacheKey;

    // Each switch takes its stored value when the key has one.
    void loadLoggingPreferences(const QBUserDefaults& defaults);
    void updateLoggingPreferences(QBUserDefaults& defaults) const;

    // The cloud section "LoggingPreferences".
    QJsonObject toDictionary() const;
    // A member that is missing (or a missing section) turns its switch on.
    void loadFromDictionary(const std::optional<QJsonObject>& section);

    bool logPortChecker() const { return m_logPortChecker; }
    void setLogPortChecker(bool value) { m_logPortChecker = value; }
    bool logHostCache() const { return m_logHostCache; }
    void setLogHostCache(bool value) { m_logHostCache = value; }

private:
    bool m_logPortChecker = false;
    bool m_logHostCache = false;
};
