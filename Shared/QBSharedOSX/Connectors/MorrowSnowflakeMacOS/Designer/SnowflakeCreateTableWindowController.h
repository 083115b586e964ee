#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowSchemaCreateTableWindowController.h>

#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;

// Asks for the schema and name of a new Snowflake table and creates it with
// a plain CREATE TABLE: the import's column definitions, or one column for
// the designer to change. A blank schema means the connection's current
// schema, else PUBLIC. A refusal is shown and the window stays open.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeCreateTableWindowController : public MorrowSchemaCreateTableWindowController {
    Q_OBJECT

public:
    explicit SnowflakeCreateTableWindowController(QWidget* parent = nullptr);
    ~SnowflakeCreateTableWindowController() override;

    QStringList createdTablePath() const override;
    void onAccept() override;

    // Letters, marks and digits of any script, "_" and "-".
    static bool isValidTableName(const QString& name);
    // "CREATE TABLE path (" and the definitions one per line, or "Column1 int" without any.
    static QString creationQueryForColumns(const std::optional<QStringList>& columns, const QString& tableName,
                                           const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);

protected:
    // The session's current schema, else PUBLIC: never asks the server.
    std::optional<QString> cachedDefaultSchema() const override;
};
