#pragma once

// A reader's namespace named after its header, holding a class with
// behaviour of its own; and a quoted folder path.
#include "QBSharedExport.h"
#include "Clean/CleanSheet.h"

#include <QString>

namespace PlantedReaders {

class QBSHARED_EXPORT RecordScanner {
public:
    bool next();

private:
    int m_offset = 0;
};

// Options only this header's calls take: no file of their own.
struct Options {
    int limit = 0;
};

QBSHARED_EXPORT bool read(const QString& path, const Options& options);

} // namespace PlantedReaders
