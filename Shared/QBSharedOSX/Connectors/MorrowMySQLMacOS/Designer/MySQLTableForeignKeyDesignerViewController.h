#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
#include <QBSharedOSX/Designer/MorrowDesignerForeignKeySheet.h>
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
class MORROWMYSQLMACOS_EXPORT MySQLEditForeignKeyWindowController : public MorrowDesignerForeignKeySheet {
    Q_OBJECT

public:
    MySQLEditForeignKeyWindowController(const std::shared_ptr<MySQLForeignKeyModel>& key, const QStringList& tablePath,
                                        QWidget* parent = nullptr);
    ~MySQLEditForeignKeyWindowController() override;

    // The local columns of a table that does not exist yet, in place of
    // those the server would list; set before the sheet loads.
    void setLocalColumnNames(const QStringList& names) { m_localColumnNames = names; }

    // Item 0 stands for no rule; the empty title is a separator.
    static QStringList actionTitles();
    // Blocks: a worker's call. The table is looked up in the connection's current database.
    static QStringList loadColumnsForTable(const std::shared_ptr<MorrowDBC>& dbc, const QString& tableName);
    // The base tables of the current database, sorted without case.
    static QStringList loadTableNames(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    const QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>& columnPairs() const { return columnMapping(); }
    // The grid's commit in the page's argument order.
    void setObjectValue(const QVariant& value, int row, const QString& identifier)
    {
        MorrowDesignerForeignKeySheet::setObjectValue(row, identifier, value);
    }
    QLineEdit* nameTextField() const { return foreignKeyNameTextField(); }
    QComboBox* targetTablePopup() const { return targetTablePopupButton(); }
    QComboBox* onUpdatePopup() const { return onUpdatePopupButton(); }
    QComboBox* onDeletePopup() const { return onDeletePopupButton(); }

protected:
    KeyTexts keyTexts() const override;
    void storeKeyTexts(const KeyTexts& texts) override;
    std::optional<QStringList> knownLocalColumns() const override { return m_localColumnNames; }

private:
    std::shared_ptr<MySQLForeignKeyModel> m_localEntry;
    std::optional<QStringList> m_localColumnNames;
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
