#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <QList>
#include <QString>

// The tables of one first path component ("Tables" for one-component paths).
struct QBSHARED_EXPORT ImportTableGroup {
    QString id;
    QString name;
    QList<QBImportTableModelPtr> tables;

    // Groups by key in the order keys first occur, tables in input order.
    static QList<ImportTableGroup> groupsFromTables(const QList<QBImportTableModelPtr>& tables);
};
