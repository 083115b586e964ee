#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

// The result-grid helper of connection details without a connector: it only
// knows the data types of its sample columns.
class MORROWCORE_EXPORT MorrowDummyResultSetViewControllerHelper : public MorrowResultSetViewControllerHelper {
public:
    explicit MorrowDummyResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);

    // Boolean for "Has Children", decimal for "Decimal", else other.
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
};
