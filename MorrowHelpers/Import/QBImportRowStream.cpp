/*
 * Serves rows held in memory through the row stream interface, slicing the list into batches and
 * reporting progress by row count.
 */
#include "QBImportRowStream.h"

#include <algorithm>

namespace {

class RowsInMemory : public QBImportRowStream {
public:
    RowsInMemory(QList<QVariantList> rows, qsizetype batchSize) : m_rows(std::move(rows)), m_batchSize(batchSize) {}
    bool readBatches(const BatchHandler& handler, QBError*) const override
    {
        const qsizetype total = m_rows.size();
        for (qsizetype first = 0; first < total; first += m_batchSize) {
            // The last batch may be shorter: 25 rows in batches of 10 arrive as 10, 10 and 5, at
            // 40, 80 and 100 percent.
            const qsizetype count = std::min(m_batchSize, total - first);
            if (!handler(m_rows.mid(first, count), double(first + count) / double(total) * 100.0))
                break;
        }
        return true;
    }

private:
    QList<QVariantList> m_rows;
    qsizetype m_batchSize;
};

} // namespace

QBImportRowStream::~QBImportRowStream() = default;

std::shared_ptr<QBImportRowStream> QBImportRowStream::ofRows(QList<QVariantList> rows, qsizetype batchSize)
{
    // A batch size below 1 would keep the reading loop from advancing.
    return std::make_shared<RowsInMemory>(std::move(rows), std::max<qsizetype>(1, batchSize));
}
