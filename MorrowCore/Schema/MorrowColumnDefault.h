#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// One choice for a column's default, shown by its description.
class MORROWCORE_EXPORT MorrowColumnDefaultModel {
public:
    explicit MorrowColumnDefaultModel(const QString& description);
    MorrowColumnDefaultModel(const MorrowColumnDefaultModel&) = delete;
    MorrowColumnDefaultModel& operator=(const MorrowColumnDefaultModel&) = delete;

    const QString& description() const { return m_description; }

private:
    const QString m_description;
};

// The three shared default choices; callers compare them by address.
class MORROWCORE_EXPORT MorrowColumnDefault {
public:
    // "No default".
    static const MorrowColumnDefaultModel& defaultUnspecified();
    // "NULL".
    static const MorrowColumnDefaultModel& defaultNull();
    // "Empty string".
    static const MorrowColumnDefaultModel& defaultEmptyString();
};
