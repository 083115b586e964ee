#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
#include <MorrowMySQLMacOS/Designer/MySQLEditForeignKeyWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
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
    MorrowDesignerTableView* m_foreignKeyTableView = nullptr;
    MorrowDesignerGridModel* m_gridModel = nullptr;
    MorrowSegmentedControl* m_foreignKeySegmenetedControl = nullptr;
    QProgressBar* m_foreignKeyProgressIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
};
