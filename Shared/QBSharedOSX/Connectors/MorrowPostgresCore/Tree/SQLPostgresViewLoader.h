#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>

#include <functional>
#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDBC;
class QBError;

// The views and materialized views of a schema (or of all schemas).
class MORROWPOSTGRESCORE_EXPORT SQLPostgresViewLoader {
public:
    explicit SQLPostgresViewLoader(std::shared_ptr<MorrowDBC> dbc);
    QList<SQLPostgresView> loadViewsInSchema(const QString& schema, QBError* error = nullptr) const;
    // redshiftMod keeps only the views whose definition has a line starting
    // CREATE MATERIALIZED VIEW; without it those are left out. An empty list
    // after an error.
    QList<SQLPostgresView> loadViewsInSchema(const QString& schema, bool redshiftMod, QBError* error = nullptr) const;
    // On Redshift the materialized views found among the views.
    QList<SQLPostgresView> loadMaterializedViewsInSchema(const QString& schema, QBError* error = nullptr) const;
    // By schema, then name, plain (case-sensitive) comparison.
    static QList<SQLPostgresView> sortViews(QList<SQLPostgresView> views);
    static bool isMaterializedViewDefinition(const QString& definition);

private:
    // A row's view, or nothing to leave the row out.
    using RowReader = std::function<std::optional<SQLPostgresView>(DatabaseResultSet& rows)>;
    // Runs the titled query for the schema (all schemas when empty); an
    // error is reported under the domain and gives an empty list.
    QList<SQLPostgresView> loadViews(const QString& title, const QString& schemaColumn, const QString& schema,
                                     const QString& identifier, const QString& errorDomain, const RowReader& readRow,
                                     QBError* error) const;

    std::shared_ptr<MorrowDBC> m_dbc;
};
