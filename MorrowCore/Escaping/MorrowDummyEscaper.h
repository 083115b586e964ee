#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>

// Leaves every name as it is; values are rendered as by the base.
class MORROWCORE_EXPORT MorrowDummyEscaper : public SQLEscaper {
public:
    using SQLEscaper::SQLEscaper;
    QString escapeObject(const QString& name) const override;
};
