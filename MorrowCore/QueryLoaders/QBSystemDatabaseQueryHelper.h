#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;

// A connector's canned system queries, looked up by title (for example
// "List_ExportableDatabaseEntries" and "List_TempTablesForAutocomplete").
class MORROWCORE_EXPORT QBSystemDatabaseQueryHelper {
public:
    // The base ignores the details; connectors keep theirs.
    explicit QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>& dbc);
    virtual ~QBSystemDatabaseQueryHelper();

    // False in the base.
    virtual bool hasQueryByTitle(const QString& title) const;
    // The query of the title, trimmed; nothing for an unknown title.
    virtual std::optional<QString> queryByTitle(const QString& title) const = 0;
};
