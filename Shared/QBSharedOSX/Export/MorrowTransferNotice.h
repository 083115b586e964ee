#pragma once

#include "QBSharedExport.h"

#include <QString>

class QWidget;

// The short notice that a finished export or import leaves in its window: a
// toast, which goes by itself, with how many rows went where.
namespace MorrowTransferNotice {

// "1 row written to /home/a/orders.csv."
QBSHARED_EXPORT QString exportedText(qint64 rows, const QString& path);
// "3 rows imported from orders.csv into “shop.orders”."
QBSHARED_EXPORT QString importedText(qint64 rows, const QString& source, const QString& table);

QBSHARED_EXPORT void showExported(QWidget* window, qint64 rows, const QString& path);
QBSHARED_EXPORT void showImported(QWidget* window, qint64 rows, const QString& source, const QString& table);

} // namespace MorrowTransferNotice
