#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// The separator and qualifier texts of the result grid's plain CSV copy.
class MORROWCORE_EXPORT QBCSVPreferences {
public:
    const QString& fieldSeperator() const { return m_fieldSeperator; }
    void setFieldSeperator(const QString& value) { m_fieldSeperator = value; }
    const QString& fieldQualifier() const { return m_fieldQualifier; }
    void setFieldQualifier(const QString& value) { m_fieldQualifier = value; }

private:
    QString m_fieldSeperator;
    QString m_fieldQualifier;
};
