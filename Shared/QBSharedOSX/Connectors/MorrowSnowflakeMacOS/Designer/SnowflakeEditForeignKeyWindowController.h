#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDesignerTableView;
class MorrowForeignKeyColumnMapModel;
class MorrowSegmentedControl;
class QBError;
class QComboBox;
class QLineEdit;
class QProgressBar;
class SnowflakeForeignKeyModel;

// The sheet that edits one Snowflake foreign key: its name, the referenced
// table (any table of the database; the designed one until the list
// arrives), the column pairs and the two rules. Tables and columns load on
// a worker while the controls wait; Accept checks and writes the model.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeEditForeignKeyWindowController : public QBWindowController {
    Q_OBJECT

public:
    SnowflakeEditForeignKeyWindowController(std::shared_ptr<SnowflakeForeignKeyModel> key, const QStringList& tablePath,
                                            QWidget* parent = nullptr);
    ~SnowflakeEditForeignKeyWindowController() override;

    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void windowDidLoad();
    bool isLoading() const { return m_loads > 0; }
    void onAccept();
    void onCancel();
    void targetTableChanged();
    void addColumns();
    void removeColumnsAtIndex(int index);

    // Every table of the database as [schema, table] (the tree's table list
    // over all schemas), sorted by "schema.table" without case.
    static QList<QStringList> loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The column names of the table, sorted without case; a one-part path is
    // both schema and table.
    static QStringList loadColumnsForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The rule titles; item 0 stands for no rule.
    static const QStringList& ruleTitles();

    QStringList selectedTargetTablePath() const;
    QVariant objectValue(int row, const QString& identifier) const;
    // The index of the chosen name in the cell's list.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);

    const QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>& columnMapping() const { return m_columnMapping; }
    const QStringList& possibleColumnsInLocalTable() const { return m_possibleColumnsInLocalTable; }
    const QStringList& possibleColumnsInTargetTable() const { return m_possibleColumnsInTargetTable; }
    QLineEdit* foreignKeyNameTextField() const { return m_foreignKeyNameTextField; }
    QComboBox* targetTablePopupButton() const { return m_targetTablePopupButton; }
    QComboBox* localTablePopupButton() const { return m_localTablePopupButton; }
    QComboBox* onUpdatePopupButton() const { return m_onUpdatePopupButton; }
    QComboBox* onDeletePopupButton() const { return m_onDeletePopupButton; }
    MorrowDesignerTableView* foreignKeyDataTableView() const { return m_foreignKeyDataTableView; }

private:
    void disableUI();
    void enableUI();
    void updateUI();
    void loadColumns(bool local, std::function<void()> done);
    void showAlert(const QString& message, const QString& information);

    QLineEdit* m_foreignKeyNameTextField = nullptr;
    QComboBox* m_localTablePopupButton = nullptr;
    QComboBox* m_targetTablePopupButton = nullptr;
    QComboBox* m_onUpdatePopupButton = nullptr;
    QComboBox* m_onDeletePopupButton = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmentedControl = nullptr;
    MorrowDesignerTableView* m_foreignKeyDataTableView = nullptr;
    QProgressBar* m_foreignKeyProgressIndicator = nullptr;
    std::shared_ptr<SnowflakeForeignKeyModel> m_localEntry;
    QStringList m_tablePath;
    QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>> m_columnMapping;
    QStringList m_possibleColumnsInLocalTable;
    QStringList m_possibleColumnsInTargetTable;
    std::shared_ptr<MorrowDBC> m_dbc;
    int m_loads = 0;
};
