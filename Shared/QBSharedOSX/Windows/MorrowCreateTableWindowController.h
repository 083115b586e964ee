#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowDBC;
class QBError;
class MorrowTableColumnModel;

// The create-table window every connector subclasses. Callers get one from
// the connection details (createTableWindowController below), set the
// schema, let it create the table, show it as a sheet and, on code 1, read
// createdTablePath.
class QBSHARED_EXPORT MorrowCreateTableWindowController : public QBWindowController {
    Q_OBJECT

public:
    using ColumnList = QList<std::shared_ptr<MorrowTableColumnModel>>;

    explicit MorrowCreateTableWindowController(QWidget* parent = nullptr);
    ~MorrowCreateTableWindowController() override;

    // The object path of the created table.
    virtual QStringList createdTablePath() const = 0;
    // The collected definition when the window does not create the table
    // itself; the base has none.
    virtual QVariant createdTableParameters() const;

    // True: accepting runs the CREATE TABLE statement; false: the window only
    // collects the definition for the caller.
    bool actuallyCreatesTable() const { return m_actuallyCreatesTable; }
    void setActuallyCreatesTable(bool value) { m_actuallyCreatesTable = value; }
    const ColumnList& defaultColumns() const { return m_defaultColumns; }
    void setDefaultColumns(const ColumnList& value)
    {
        m_defaultColumns = value;
        m_defaultColumnsGiven = true;
    }
    // Whether a caller gave the columns (an import), even none, or the
    // window was opened without them (the tree's New table).
    bool defaultColumnsGiven() const { return m_defaultColumnsGiven; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    // Keeps a copy of the details.
    void setDbc(const std::shared_ptr<const MorrowDBC>& value);
    const QString& defaultSchema() const { return m_defaultSchema; }
    // One definition per default column: the import's text when it has one,
    // else the escaped name, the type and NULL or NOT NULL.
    QStringList defaultColumnTexts() const;
    // The default columns as CREATE TABLE lines rebuilt from their parts,
    // never from the text that came with them: the escaped name, the import's
    // type once typeIsSafe takes it, NULL or NOT NULL (a key column never
    // takes NULL); keyColumns gets the key columns' escaped names. False with
    // the error at a refused type or without an escaper.
    bool rebuiltColumnDefinitions(const std::function<bool(const QString&)>& typeIsSafe, QStringList* lines,
                                  QStringList* keyColumns, QBError* error) const;
    void setDefaultSchema(const QString& value) { m_defaultSchema = value; }
    // The name the sheet proposes for the table (an import's file name).
    const QString& defaultTableName() const { return m_defaultTableName; }
    void setDefaultTableName(const QString& value) { m_defaultTableName = value; }

private:
    bool m_actuallyCreatesTable = false;
    ColumnList m_defaultColumns;
    bool m_defaultColumnsGiven = false;
    std::shared_ptr<MorrowDBC> m_dbc;
    QString m_defaultSchema;
    QString m_defaultTableName;
};
