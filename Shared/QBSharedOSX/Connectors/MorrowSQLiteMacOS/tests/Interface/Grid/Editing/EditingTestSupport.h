#pragma once

#include <QBSharedOSX/Grid/QBResultSetViewController.h>

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QBResultSetEditController;
class SQLiteDatabaseConnectionDetails;

namespace EditingTest {

// A shown grid over "SELECT * FROM <table>" of a SQLite file, with the
// connector's helper and the table's keys loaded, so it can be edited.
struct EditableGrid {
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::unique_ptr<QBResultSetViewController> grid;
    QBResultSetEditController* editing = nullptr;
};
EditableGrid makeEditableGrid(const QString& path, const QString& table);

// The first column of every row the query gives, read straight from the file.
QVariantList column(const QString& path, const QString& query);

} // namespace EditingTest
