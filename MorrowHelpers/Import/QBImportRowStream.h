#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QVariantList>

#include <functional>
#include <memory>

class QBError;

// Reads an import's source rows again, from the first to the last, in
// batches, so that a run never holds them all. The rows come as the import
// window saw them: NULL markers and empty fields processed, one value per
// field.
class MORROWHELPERS_EXPORT QBImportRowStream {
public:
    // Takes the next rows and how much of the source was read with them
    // (0 to 100); false stops the reading.
    using BatchHandler = std::function<bool(QList<QVariantList>&& rows, double percent)>;

    virtual ~QBImportRowStream();
    // False with the error when the source could not be read; stopping
    // through the handler is no failure.
    virtual bool readBatches(const BatchHandler& handler, QBError* error) const = 0;

    // Rows held in memory, handed on in batches of batchSize.
    static std::shared_ptr<QBImportRowStream> ofRows(QList<QVariantList> rows, qsizetype batchSize = 10000);
};
using QBImportRowStreamPtr = std::shared_ptr<QBImportRowStream>;
