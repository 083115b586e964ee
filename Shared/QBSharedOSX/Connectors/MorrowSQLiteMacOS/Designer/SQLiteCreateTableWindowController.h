#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QStringList>

#include <optional>

class QBError;

// The small sheet that creates an SQLite table from a typed name at once:
// with the default columns it was given (the import's target columns), or
// the one column id INTEGER NOT NULL PRIMARY KEY. Ends with 1 once the table
// exists; the caller then reads createdTablePath. The table goes into the
// main database: the sheet has no schema field.
class MORROWSQLITEMACOS_EXPORT SQLiteCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    explicit SQLiteCreateTableWindowController(QWidget* parent = nullptr);
    ~SQLiteCreateTableWindowController() override;

    // One element: the typed name, white space trimmed.
    QStringList createdTablePath() const override;
    // The CREATE TABLE statement for the name, or empty with the error when
    // a default column cannot be written safely.
    QString createStatement(const QString& tableName, QBError* error = nullptr) const;

    void onAccept() override;

protected:
    std::optional<QString> cachedDefaultSchema() const override { return std::nullopt; }
};
