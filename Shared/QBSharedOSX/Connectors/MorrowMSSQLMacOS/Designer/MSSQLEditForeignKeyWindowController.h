#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class MSSQLForeignKeyModel;
class QBError;

// The sheet that edits one SQL Server foreign key: its name, the referenced
// table (any table of the database, or the designed one), the column pairs
// and the two rules. Tables and columns load on a worker while the controls
// wait; OK checks and writes the record.
class MORROWMSSQLMACOS_EXPORT MSSQLEditForeignKeyWindowController : public MorrowDesignerForeignKeySheet {
    Q_OBJECT

public:
    MSSQLEditForeignKeyWindowController(std::shared_ptr<MSSQLForeignKeyModel> key, const QStringList& tablePath,
                                        QWidget* parent = nullptr);
    ~MSSQLEditForeignKeyWindowController() override;

    // Every table of the database as [schema, table], sorted by "schema.table" without case.
    static QList<QStringList> loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The column names of the table, sorted without case.
    static QStringList loadColumnsForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The rule titles; item 0 stands for no rule.
    static const QStringList& ruleTitles();

protected:
    KeyTexts keyTexts() const override;
    void storeKeyTexts(const KeyTexts& texts) override;

private:
    std::shared_ptr<MSSQLForeignKeyModel> m_localEntry;
};
