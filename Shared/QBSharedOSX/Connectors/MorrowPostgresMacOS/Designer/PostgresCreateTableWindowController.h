#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QStringList>

class MorrowEscapingProtocol;
class QBError;

// The small sheet that creates a PostgreSQL table from a schema and a table
// name at once: with the default columns it was given (the import's target
// columns) or the one column sampleId BIGSERIAL PRIMARY KEY. An empty
// schema field means the connection's default schema, shown as the field's
// placeholder. Ends with 1 once the table exists.
class MORROWPOSTGRESMACOS_EXPORT PostgresCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    explicit PostgresCreateTableWindowController(QWidget* parent = nullptr);
    ~PostgresCreateTableWindowController() override;

    QStringList createdTablePath() const override;

    // The statement for the names and column definitions (none: sampleId),
    // lines ending CR LF; empty with the error when a column type cannot be
    // written safely.
    static QString createStatement(const QString& schema, const QString& table, const QStringList& columnDefinitions,
                                   const MorrowEscapingProtocol& escaper, QBError* error = nullptr);
    // The default columns as definitions: escaped name, type, nullability.
    QStringList columnDefinitions(const MorrowEscapingProtocol& escaper) const;

    void onAccept() override;

protected:
    // The caller's schema, else the first of the connection's cached default schemas.
    std::optional<QString> cachedDefaultSchema() const override;
};
