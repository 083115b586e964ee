/*
 * Moves the insertion-key mask between memory, user defaults and a cloud section, passing through
 * quint32 each way so that all 32 bits survive.
 */
#include "MorrowAutocompletePreferences.h"

#include "MorrowPreferenceValues.h"
#include <QBCore/Platform/QBUserDefaults.h>

const QString MorrowAutocompletePreferences::insertionKeysKey = QStringLiteral("MorrowAutocompletePreferences-InsertionKeys");

void MorrowAutocompletePreferences::loadFromDefaults(const QBUserDefaults& defaults)
{
    // With no value for the key, the mask in memory is replaced by the default, not kept.
    if (MorrowPreferenceValues::hasValue(defaults, insertionKeysKey))
        m_insertionKeys = qint32(quint32(defaults.integerForKey(insertionKeysKey)));
    else
        applyDefaults();
}

void MorrowAutocompletePreferences::saveToDefaults(QBUserDefaults& defaults) const
{
    defaults.setObject(QVariant::fromValue(quint32(m_insertionKeys)), insertionKeysKey);
}

QJsonObject MorrowAutocompletePreferences::toDictionary() const
{
    // Unsigned on the way out: a mask of -1 is written as 4294967295 and reads back as -1.
    return {{insertionKeysKey, qint64(quint32(m_insertionKeys))}};
}

void MorrowAutocompletePreferences::loadFromDictionary(const std::optional<QJsonObject>& section)
{
    // Reset first, so a missing section or member gives 12.
    applyDefaults();
    if (section && section->contains(insertionKeysKey))
        m_insertionKeys = qint32(quint32(MorrowPreferenceValues::toInteger(section->value(insertionKeysKey))));
}
