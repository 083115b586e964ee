#pragma once

#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;

namespace MorrowTest {

// What the object export window made of every object of a connection.
struct ObjectExportRun {
    // The run ended and reported success.
    bool succeeded = false;
    // The groups the window listed, in order.
    QStringList groups;
    // What the window said, before the run, that the script leaves out.
    QString limitations;
    // The one script file the run wrote.
    QByteArray script;
};

// Runs the object export window over every object of the connection into
// one script file, as Export with everything selected does; alerts go to
// the dialog provider the test installed.
ObjectExportRun exportAllObjects(const std::shared_ptr<MorrowDBC>& dbc, const QList<MorrowExportObjectMapping>& mappers);

} // namespace MorrowTest
