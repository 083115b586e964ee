#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// One prompt field of a generated input sheet.
class MORROWCORE_EXPORT MorrowFieldDetails {
public:
    explicit MorrowFieldDetails(const QString& title);

    const QString& title() const { return m_title; }

private:
    QString m_title;
};
