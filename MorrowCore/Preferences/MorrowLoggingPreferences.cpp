/*
 * Carries two logging switches between memory, user defaults and a cloud section; the two loads
 * treat a missing value differently.
 */
#include "MorrowLoggingPreferences.h"

#include "MorrowPreferenceValues.h"
#include <QBCore/Platform/QBUserDefaults.h>

const QString MorrowLoggingPreferences::logPortCheckerKey = QStringLiteral("ApplicationPreference-LogPortChecker");
const QString MorrowLoggingPreferences::logHostCacheKey = QStringLiteral("ApplicationPreference-LogHostCache");

void MorrowLoggingPreferences::loadLoggingPreferences(const QBUserDefaults& defaults)
{
    // Without a value the switch stays as it is, which is off for a new object. The cloud load
    // would turn it on instead.
    if (MorrowPreferenceValues::hasValue(defaults, logPortCheckerKey))
        m_logPortChecker = defaults.boolForKey(logPortCheckerKey);
    if (MorrowPreferenceValues::hasValue(defaults, logHostCacheKey))
        m_logHostCache = defaults.boolForKey(logHostCacheKey);
}

void MorrowLoggingPreferences::updateLoggingPreferences(QBUserDefaults& defaults) const
{
    defaults.setBool(m_logPortChecker, logPortCheckerKey);
    defaults.setBool(m_logHostCache, logHostCacheKey);
}

QJsonObject MorrowLoggingPreferences::toDictionary() const
{
    return {{logPortCheckerKey, m_logPortChecker}, {logHostCacheKey, m_logHostCache}};
}

void MorrowLoggingPreferences::loadFromDictionary(const std::optional<QJsonObject>& section)
{
    // A missing section becomes an empty object, so one path serves both cases. A section holding
    // only the port-checker key with 0 gives port checker off and host cache on.
    const QJsonObject members = section.value_or(QJsonObject());
    m_logPortChecker = members.contains(logPortCheckerKey) ? MorrowPreferenceValues::toBool(members.value(logPortCheckerKey)) : true;
    m_logHostCache = members.contains(logHostCacheKey) ? MorrowPreferenceValues::toBool(members.value(logHostCacheKey)) : true;
}
