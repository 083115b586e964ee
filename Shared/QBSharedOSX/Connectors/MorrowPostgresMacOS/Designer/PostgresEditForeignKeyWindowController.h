#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <utility>

class MorrowDBC;
class PostgresForeignKeyModel;
class QBError;

// The sheet that edits one foreign key: its name, the target table (any
// table of the database), the column pairs and the ON UPDATE and ON DELETE
// rules. The tables come with their columns in one load. Nothing is written
// into the key before OK.
class MORROWPOSTGRESMACOS_EXPORT PostgresEditForeignKeyWindowController : public MorrowDesignerForeignKeySheet {
    Q_OBJECT

public:
    PostgresEditForeignKeyWindowController(std::shared_ptr<PostgresForeignKeyModel> key, const QStringList& tablePath,
                                           QWidget* parent = nullptr);
    ~PostgresEditForeignKeyWindowController() override;

    void onTargetTableChanged() { targetTableChanged(); }

    // Every table of the database as [schema, table] with its column names.
    static QList<std::pair<QStringList, QStringList>> loadTablesWithColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The rule titles; item 0 stands for no rule.
    static const QStringList& ruleTitles();

protected:
    KeyTexts keyTexts() const override;
    // The rules as the statement writes them.
    void storeKeyTexts(const KeyTexts& texts) override;

private:
    std::shared_ptr<PostgresForeignKeyModel> m_localEntry;
};
