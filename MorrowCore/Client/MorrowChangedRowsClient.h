#pragma once

#include <QtGlobal>

#include <optional>

// What a client adopts when it can tell how many rows its last statement
// changed, so that callers can check that a change hit what it named.
class MorrowChangedRowsClient {
public:
    virtual ~MorrowChangedRowsClient() = default;
    // The rows the last statement of executeNonQuery changed itself (not
    // through triggers); none when it failed.
    virtual std::optional<qint64> changedRowCount() const = 0;
};
