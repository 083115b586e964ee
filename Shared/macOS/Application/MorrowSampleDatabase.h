#pragma once

#include <QString>

class QBError;

// The sample SQLite database opened on a first start: customers, products,
// orders and their items, a few thousand rows, made on first use in the
// application's data folder.
namespace MorrowSampleDatabase {

// "Samples/Sample Store.sqlite" in the application's data folder.
QString defaultPath();
// Makes the database at the path unless a file is there already. Made under
// a temporary name and moved into place, so a failed run leaves nothing.
// Blocking: call it on a worker.
bool ensure(const QString& path, QBError* error = nullptr);

} // namespace MorrowSampleDatabase
