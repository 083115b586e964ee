#pragma once

// A connector's exported class in a header of its name, with the plain
// options of its call beside it.
#include "MorrowCleanExport.h"

#include <QString>

struct MORROWCLEAN_EXPORT CleanTreeLoaderOptions {
    QString schema;
    bool withViews = false;
};

class MORROWCLEAN_EXPORT CleanTreeLoader {
public:
    explicit CleanTreeLoader(const CleanTreeLoaderOptions& options);
    int rows() const;

private:
    CleanTreeLoaderOptions m_options;
};
