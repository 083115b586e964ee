#pragma once

#include "MorrowCoreExport.h"

#include <QJsonValue>
#include <QString>

class QBUserDefaults;

// Conversions shared by the preference sets: cloud sections may carry values
// of unexpected types, which read as the platform's conversions would.
namespace MorrowPreferenceValues {

// The user-defaults key of an application preference ("ApplicationPreference-<name>").
MORROWCORE_EXPORT QString pref(const char* name);

// True when user defaults answer a value for the key, stored or registered.
MORROWCORE_EXPORT bool hasValue(const QBUserDefaults& defaults, const QString& key);

// The truth of a value: booleans as they are, numbers when not zero, texts
// that begin with Y, y, T, t or a digit 1-9 after optional spaces, signs and zeros.
MORROWCORE_EXPORT bool toBool(const QJsonValue& value);
// Numbers truncated toward zero; texts by their leading number; anything else 0.
MORROWCORE_EXPORT qint64 toInteger(const QJsonValue& value);
MORROWCORE_EXPORT double toDouble(const QJsonValue& value);
// Texts as they are; null and anything else the empty text.
MORROWCORE_EXPORT QString toText(const QJsonValue& value);
// The integer value of a text: its leading optional sign and digits, else 0.
MORROWCORE_EXPORT qint64 integerValue(const QString& text);

} // namespace MorrowPreferenceValues
