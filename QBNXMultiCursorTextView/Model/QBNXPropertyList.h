#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QByteArray>

// Just enough of property lists to recognise the multiple-text-selection
// pasteboard content: its entries are never read.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXPropertyList {
public:
    // True when the UTF-8 text is a well-formed property list, in the XML or
    // the old-style text form, whose root is an array.
    static bool hasArrayRoot(const QByteArray& utf8);
};
