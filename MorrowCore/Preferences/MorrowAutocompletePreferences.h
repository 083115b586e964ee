/*
 * Holds a bit mask of the accepting keys, which starts at the default and is replaced whole by
 * either load.
 */
#pragma once

#include "MorrowCoreExport.h"

#include <QJsonObject>

#include <optional>

class QBUserDefaults;

// Which keys accept a completion in the SQL editor: bit value 8 Return, 4 Tab.
class MORROWCORE_EXPORT MorrowAutocompletePreferences {
public:
    static constexpr qint32 returnKeyBit = 8;
    static constexpr qint32 tabKeyBit = 4;
    // 8 | 4 = 12, so both keys accept a completion.
    static constexpr qint32 defaultInsertionKeys = returnKeyBit | tabKeyBit;
    static const QString insertionKeysKey;

    void applyDefaults() { m_insertionKeys = defaultInsertionKeys; }
    void loadFromDefaults(const QBUserDefaults& defaults);
    void saveToDefaults(QBUserDefaults& defaults) const;

    // The cloud section "AutocompletePreferences".
    QJsonObject toDictionary() const;
    void loadFromDictionary(const std::optional<QJsonObject>& section);

    qint32 insertionKeys() const { return m_insertionKeys; }
    // Takes any mask unchecked; 0 leaves neither key accepting, and bits other than 8 and 4 are
    // kept and saved.
    void setInsertionKeys(qint32 value) { m_insertionKeys = value; }

private:
    qint32 m_insertionKeys = defaultInsertionKeys;
};
