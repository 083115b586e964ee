#pragma once

#include "QBCoreExport.h"

class QColor;
class QBStyledText;

// The colours and placeholder markers every grid draws. Made once, shared
// and never changed: copy a marker before altering it. Markers are elided
// at the tail in a narrow cell.
class QBCORE_EXPORT QBTableResources {
public:
    static const QColor& primaryKeyColor();
    static const QColor& booleanTrueColor();
    static const QColor& booleanFalseColor();
    static const QBStyledText& nullAttributedString();
    static const QBStyledText& selectedNullAttributedString();
    static const QBStyledText& emptyAttributedString();
    static const QBStyledText& defaultValueAttributedString();
    static const QBStyledText& selectedDefaultValueAttributedString();
};
