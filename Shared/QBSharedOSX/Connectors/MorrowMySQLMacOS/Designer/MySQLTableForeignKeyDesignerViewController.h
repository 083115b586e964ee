#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowForeignKeyColumnMapModel;
class MorrowSegmentedControl;
class MySQLAlterForeignKeysLogic;
class MySQLDatabaseConnectionDetails;
class MySQLDesignerGridModel;
class MySQLForeignKeyModel;
class MySQLTableDesignerDelegate;
class QBError;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class TableDesignerDelegate;

// The sheet in which one foreign key is named, pointed at a table of the
// current database, given its column pairs and its ON UPDATE and ON DELETE
// rules. It reads the tables and columns itself, in the background, and
// writes the model it was given only on a valid accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditForeignKeyWindowController : public QBWindowController {
    Q_OBJECT

public:
    using Pair = std::shared_ptr<MorrowForeignKeyColumnMapModel>;

    MySQLEditForeignKeyWindowController(const std::shared_ptr<MySQLForeignKeyModel>& key, const QStringList& tablePath,
                                        QWidget* parent = nullptr);
    ~MySQLEditForeignKeyWindowController() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) { m_dbc = dbc; }
    // The local columns of a table that does not exist yet, in place of
    // those the server would list; set before the sheet loads.
    void setLocalColumnNames(const QStringList& names) { m_localColumnNames = names; }

    // Fills the controls and starts loading the tables and columns.
    void windowDidLoad();
    bool isLoading() const { return m_loading > 0; }
    void disableUI();
    void enableUI();
    void updateUI();
    static QStringList actionTitles();
    // Blocks: a worker's call. The table is looked up in the connection's current database.
    static QStringList loadColumnsForTable(const std::shared_ptr<MorrowDBC>& dbc, const QString& tableName);
    void loadTargetTables(const std::function<void()>& completion);
    void onCancel();
    void onAccept();
    void onForeignKeySegmentedControl(int segment);
    void targetTableChanged();
    void addColumns();
    void removeColumnsAtIndex(int index);

    const QList<Pair>& columnPairs() const { return m_columnPairs; }
    QVariant objectValue(int row, const QString& identifier) const;
    void setObjectValue(const QVariant& value, int row, const QString& identifier);
    const QStringList& possibleColumnsInLocalTable() const { return m_possibleColumnsInLocalTable; }
    const QStringList& possibleColumnsInTargetTable() const { return m_possibleColumnsInTargetTable; }

    QLineEdit* nameTextField() const { return m_nameTextField; }
    QComboBox* targetTablePopup() const { return m_targetTablePopup; }
    QComboBox* onUpdatePopup() const { return m_onUpdatePopup; }
    QComboBox* onDeletePopup() const { return m_onDeletePopup; }
    QTableView* columnTableView() const { return m_columnTableView; }
    QPushButton* acceptButton() const { return m_acceptButton; }

Q_SIGNALS:
    // The tables or a target's columns arrived (tests wait on it).
    void loadFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showAlert(const QString& message, const QString& information);
    int selectedRow() const;

    std::shared_ptr<MySQLForeignKeyModel> m_localEntry;
    QList<Pair> m_columnPairs;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_possibleColumnsInLocalTable;
    QStringList m_possibleColumnsInTargetTable;
    std::optional<QStringList> m_localColumnNames;
    int m_loading = 0;
    bool m_loaded = false;

    QLineEdit* m_nameTextField = nullptr;
    QComboBox* m_localTablePopup = nullptr;
    QComboBox* m_targetTablePopup = nullptr;
    QComboBox* m_onUpdatePopup = nullptr;
    QComboBox* m_onDeletePopup = nullptr;
    MorrowSegmentedControl* m_segments = nullptr;
    QTableView* m_columnTableView = nullptr;
    MySQLDesignerGridModel* m_gridModel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
};

// The foreign-key page of the MySQL table designer. Its keys load the first
// time the page is shown; a table whose engine holds no foreign keys shows
// a notice instead of the list.
class MORROWMYSQLMACOS_EXPORT MySQLTableForeignKeyDesignerViewController : public MySQLDesignerPage {
    Q_OBJECT

public:
    using Key = std::shared_ptr<MySQLForeignKeyModel>;

    explicit MySQLTableForeignKeyDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableForeignKeyDesignerViewController() override;

    // The designer's column names, for a new table's keys.
    void setColumnNamesProvider(std::function<QStringList()> provider) { m_columnNamesProvider = std::move(provider); }

    // The page was chosen: loads the first time only.
    using QWidget::setFocus;
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    int loadCount() const { return m_loadCount; }
    bool isLoading() const { return m_loading; }
    QList<Key> loadForeignKeys(QBError* error) const;
    const QList<Key>& foreignKeys() const { return m_foreignKeys; }
    // What a finished load applies.
    void applyLoad(const QList<Key>& keys, const QBError& error);
    void enableUI();

    void onForeignKeySegmentedControl(int segment);
    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked();
    void handleDropForeignKey();
    QVariant objectValue(int row, const QString& identifier) const;

    QTableView* foreignKeyTableView() const { return m_foreignKeyTableView; }
    MorrowSegmentedControl* foreignKeySegmenetedControl() const { return m_foreignKeySegmenetedControl; }
    QStackedWidget* foreignKeyTabView() const { return m_foreignKeyTabView; }
    QLabel* errorLabel() const { return m_errorLabel; }
    MySQLEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;

private:
    Key currentKey(int row) const;
    void openSheet(const Key& edited, const std::function<void()>& accepted);

    bool m_initialized = false;
    bool m_loading = false;
    int m_loadCount = 0;
    std::shared_ptr<MySQLAlterForeignKeysLogic> m_fkLogic;
    QList<Key> m_foreignKeys;
    std::function<QStringList()> m_columnNamesProvider;
    QPointer<MySQLEditForeignKeyWindowController> m_editForeignKeyWindowController;

    QStackedWidget* m_foreignKeyTabView = nullptr;
    QTableView* m_foreignKeyTableView = nullptr;
    MySQLDesignerGridModel* m_gridModel = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmenetedControl = nullptr;
    QProgressBar* m_foreignKeyProgressIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
};
