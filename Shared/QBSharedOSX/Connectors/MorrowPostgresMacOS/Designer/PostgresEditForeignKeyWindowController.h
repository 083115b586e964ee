#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowDesignerTableView;
class MorrowForeignKeyColumnMapModel;
class MorrowSegmentedControl;
class PostgresForeignKeyModel;
class QBError;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The sheet that edits one foreign key: its name, the target table (any
// table of the database), the column pairs and the ON UPDATE and ON DELETE
// rules. Nothing is written into the key before OK.
class MORROWPOSTGRESMACOS_EXPORT PostgresEditForeignKeyWindowController : public QBWindowController {
    Q_OBJECT

public:
    PostgresEditForeignKeyWindowController(std::shared_ptr<PostgresForeignKeyModel> key, const QStringList& tablePath,
                                           QWidget* parent = nullptr);
    ~PostgresEditForeignKeyWindowController() override;

    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) { m_dbc = dbc; }
    // Fills the controls and loads the database's tables on a worker.
    void windowDidLoad();
    bool isLoading() const { return m_loading; }
    void onAccept();
    void onCancel();
    void onTargetTableChanged();
    void onForeignKeySegmentedControl(int segment);

    static QList<PostgresSchemaAndTable> loadDatabaseDetails(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    std::optional<PostgresSchemaAndTable> tableNamed(const QString& table, const QString& schema) const;
    // The chosen target table, none while the list is not loaded.
    std::optional<PostgresSchemaAndTable> selectedTargetTable() const;
    void addColumns();
    void removeColumnsAtIndex(int index);

    // The pair grid, by row and "localColumn" or "targetColumn".
    QStringList itemsForPairCell(int row, const QString& identifier) const;
    QVariant objectValue(int row, const QString& identifier) const;
    // The chosen item's position in itemsForPairCell.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);

    const QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>& columnMapping() const { return m_columnMapping; }
    const QList<PostgresSchemaAndTable>& possibleTables() const { return m_possibleTables; }
    QLineEdit* foreignKeyNameTextField() const { return m_foreignKeyNameTextField; }
    QComboBox* targetTablePopupButton() const { return m_targetTablePopupButton; }
    QComboBox* localTablePopupButton() const { return m_localTablePopupButton; }
    QComboBox* onUpdatePopupButton() const { return m_onUpdatePopupButton; }
    QComboBox* onDeletePopupButton() const { return m_onDeletePopupButton; }
    MorrowDesignerTableView* foreignKeyDataTableView() const { return m_foreignKeyDataTableView; }

private:
    QStringList columnNamesFor(const QString& identifier) const;
    void disableUI();
    void enableUI();
    void updateUI();
    void showAlert(const QString& message, const QString& information);

    MorrowDesignerTableView* m_foreignKeyDataTableView = nullptr;
    QComboBox* m_targetTablePopupButton = nullptr;
    QComboBox* m_localTablePopupButton = nullptr;
    QComboBox* m_onUpdatePopupButton = nullptr;
    QComboBox* m_onDeletePopupButton = nullptr;
    QProgressBar* m_foreignKeyProgressIndicator = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmentedControl = nullptr;
    QLineEdit* m_foreignKeyNameTextField = nullptr;
    QList<PostgresSchemaAndTable> m_possibleTables;
    std::shared_ptr<PostgresForeignKeyModel> m_localEntry;
    QStringList m_tablePath;
    QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>> m_columnMapping;
    std::shared_ptr<MorrowDBC> m_dbc;
    bool m_loading = false;
};
