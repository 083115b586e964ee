#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QString>

#include <memory>

class MorrowFilterRow;

// The filter as the editor holds it: all or any, and the editor's rows.
class QBSHARED_EXPORT QBFilterTableViewFilterModel {
public:
    bool isFilterAny = false;
    QList<std::shared_ptr<MorrowFilterRow>> filters;
    QString description() const;
};
