#include "Planted/PlantedReaders.h"

namespace PlantedReaders {

bool RecordScanner::next()
{
    // Counted up before the test: calls one to nine give true, the tenth reaches 10 and gives
    // false.
    return ++m_offset < 10;
}

bool read(const QString& path, const Options& options)
{
    return !path.isEmpty() && options.limit > 0;
}

} // namespace PlantedReaders
