/*
 * Serves rows already in memory through the pull interface inserters use, slicing them on demand;
 * this source never sets the error.
 */
#include "MorrowBulkInsertProtocol.h"

#include <algorithm>
#include <memory>

MorrowBulkInsertProtocol::~MorrowBulkInsertProtocol() = default;

MorrowBulkInsertProtocol::BatchSource MorrowBulkInsertProtocol::batchesOf(QList<QVariantList> rows, qsizetype batchSize)
{
    struct State {
        QList<QVariantList> rows;
        qsizetype next = 0;
    };
    // Shared because a std::function can be copied: all copies advance one position.
    auto state = std::make_shared<State>(State{std::move(rows), 0});
    const qsizetype size = std::max<qsizetype>(1, batchSize);
    return [state, size](QBError*) -> std::optional<Batch> {
        const qsizetype total = state->rows.size();
        if (state->next >= total)
            return std::nullopt;
        const qsizetype count = std::min(size, total - state->next);
        Batch batch{state->rows.mid(state->next, count), 0};
        state->next += count;
        // Five rows in batches of two report 40, 80 and 100.
        batch.percent = double(state->next) / double(total) * 100.0;
        return batch;
    };
}
