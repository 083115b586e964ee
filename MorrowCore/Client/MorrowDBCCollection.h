#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <functional>

class QBError;

// Connection details of a store whose databases hold collections of
// documents (the document tab's picker lists only these).
class MORROWCORE_EXPORT MorrowDBCCollection {
public:
    virtual ~MorrowDBCCollection();
    // Calls the block with each entry of a sort text (column name, order
    // text), in the text's order; false with the error when the text is no
    // sort.
    virtual bool enumareSortEntries(const std::function<void(const QString& column, const QString& order)>& block,
                                    const QString& sortText, QBError* error = nullptr) const = 0;
};
