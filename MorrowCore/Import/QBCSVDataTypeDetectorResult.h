#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// What the detection found for one column of imported data.
class MORROWCORE_EXPORT QBCSVDataTypeDetectorResult {
public:
    enum DataType : qint32 { Text = 0, Numeric = 1 };

    bool allowsNulls() const { return m_allowsNulls; }
    void setAllowsNulls(bool value) { m_allowsNulls = value; }
    // A numeric column in which a number has a fraction or a decimal point.
    bool isDecimal() const { return m_isDecimal; }
    void setIsDecimal(bool value) { m_isDecimal = value; }
    qint32 dataType() const { return m_dataType; }
    void setDataType(qint32 value) { m_dataType = value; }
    // The longest text value in UTF-16 code units.
    quint64 maxLength() const { return m_maxLength; }
    void setMaxLength(quint64 value) { m_maxLength = value; }
    // The largest magnitude of a number read from a text value (-7 counts
    // as 7); 0 for a text column.
    quint64 maxNumericValue() const { return m_maxNumericValue; }
    void setMaxNumericValue(quint64 value) { m_maxNumericValue = value; }

    // "QBDataTypeDetectorResult numeric(decimal) (null)" and the like.
    QString description() const;

private:
    bool m_allowsNulls = false;
    bool m_isDecimal = false;
    qint32 m_dataType = Text;
    quint64 m_maxLength = 0;
    quint64 m_maxNumericValue = 0;
};
