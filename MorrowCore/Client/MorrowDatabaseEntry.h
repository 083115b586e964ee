#pragma once

#include <QString>

// One database as a client's listDatabases reports it.
struct MorrowDatabaseEntry {
    bool userHasPermission = false;
    bool isOffline = false;
    QString databaseName;
};
