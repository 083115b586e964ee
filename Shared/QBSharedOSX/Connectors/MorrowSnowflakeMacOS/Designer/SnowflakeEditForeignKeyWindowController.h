#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QBError;
class SnowflakeForeignKeyModel;

// The sheet that edits one Snowflake foreign key: its name, the referenced
// table (any table of the database; the designed one until the list
// arrives), the column pairs and the two rules. Tables and columns load on
// a worker while the controls wait; Accept checks and writes the model.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeEditForeignKeyWindowController : public MorrowDesignerForeignKeySheet {
    Q_OBJECT

public:
    SnowflakeEditForeignKeyWindowController(std::shared_ptr<SnowflakeForeignKeyModel> key, const QStringList& tablePath,
                                            QWidget* parent = nullptr);
    ~SnowflakeEditForeignKeyWindowController() override;

    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);

    // Every table of the database as [schema, table] (the tree's table list
    // over all schemas), sorted by "schema.table" without case.
    static QList<QStringList> loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The column names of the table, sorted without case; a one-part path is
    // both schema and table.
    static QStringList loadColumnsForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The rule titles; item 0 stands for no rule.
    static const QStringList& ruleTitles();

protected:
    KeyTexts keyTexts() const override;
    void storeKeyTexts(const KeyTexts& texts) override;

private:
    std::shared_ptr<SnowflakeForeignKeyModel> m_localEntry;
};
