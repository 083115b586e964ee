#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;

// The user's default query of a database object, one file per object in the
// "CustomScripts" folder of the application's data folder.
class MORROWCORE_EXPORT SQLDefaultQueryActionHelper {
public:
    // "<connection id>.<names joined by '.'>.sql" inside the folder, which is
    // created. Each name is escaped, so the file never lies outside the
    // folder. Null without a connection id.
    static QString pathForObject(const QStringList& objectPath, const MorrowDBC& dbc);
    // The saved text, or nothing.
    static std::optional<QString> queryForObject(const QStringList& objectPath, const MorrowDBC& dbc);
    // Saves the text atomically; an empty text removes the file.
    static void setQuery(const QString& query, const QStringList& objectPath, const MorrowDBC& dbc);
};
