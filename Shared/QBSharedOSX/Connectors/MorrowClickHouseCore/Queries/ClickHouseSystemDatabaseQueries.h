#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QString>

#include <memory>

class MorrowDBC;

// The ClickHouse connector's catalogue queries by title, from the library's
// resource. An unknown title answers an empty text (logged), which the
// callers run like any other and which fails on the server; hasQueryByTitle
// answers no, so shared code that asks first uses its own queries.
// {DATABASE} and {TABLE} stand where string literals go.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowClickHouseCore/ClickHouseBackingQueries.json");

    explicit ClickHouseSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~ClickHouseSystemDatabaseQueries() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    bool hasQueryByTitle(const QString&) const override { return false; }
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override;
    QString queryForDatabaseListForCurrentDatabase() const;

    // The titled query of the details' helper with {DATABASE} and {TABLE}
    // filled as escaped literals; empty when the title is unknown or the
    // text cannot be filled.
    static QString filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& database = QString(),
                               const QString& table = QString());
    // The database the details' statements run in: theirs, else "default".
    static QString effectiveDatabase(const MorrowDBC& dbc);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
