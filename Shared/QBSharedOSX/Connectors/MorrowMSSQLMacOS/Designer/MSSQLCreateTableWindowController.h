#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;

// Asks for the schema and name of a new SQL Server table, checks the name
// and that no object of that name exists. For the tree it only checks; for
// the data import it also creates the table.
class MORROWMSSQLMACOS_EXPORT MSSQLCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    explicit MSSQLCreateTableWindowController(QWidget* parent = nullptr);
    ~MSSQLCreateTableWindowController() override;

    QStringList createdTablePath() const override;
    void onAccept() override;

    // Letters, marks and digits of any script, "_" and "-".
    static bool isValidTableName(const QString& name);
    // The existence check's statement for the path.
    static QString existenceQuery(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

protected:
    // The connection's first cached default schema.
    std::optional<QString> cachedDefaultSchema() const override;

private:
    void existenceChecked(const QStringList& path, bool exists, const QBError& error);
};
