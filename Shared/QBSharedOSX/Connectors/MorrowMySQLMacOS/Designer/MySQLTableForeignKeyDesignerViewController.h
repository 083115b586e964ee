#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Designer/MySQLDesignerListPage.h>
#include <MorrowMySQLMacOS/Designer/MySQLEditForeignKeyWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowSegmentedControl;
class MySQLAlterForeignKeysLogic;
class MySQLForeignKeyModel;
class QBError;
class QStackedWidget;
class QTableView;

// The foreign-key page of the MySQL table designer. Its keys load the first
// time the page is shown; a table whose engine holds no foreign keys shows
// a notice instead of the list.
class MORROWMYSQLMACOS_EXPORT MySQLTableForeignKeyDesignerViewController : public MySQLDesignerListPage {
    Q_OBJECT

public:
    using Key = std::shared_ptr<MySQLForeignKeyModel>;

    explicit MySQLTableForeignKeyDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableForeignKeyDesignerViewController() override;

    // The page was chosen: loads the first time only.
    using QWidget::setFocus;
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    int loadCount() const { return m_loadCount; }
    QList<Key> loadForeignKeys(QBError* error) const;
    const QList<Key>& foreignKeys() const { return m_foreignKeys; }
    // What a finished load applies.
    void applyLoad(const QList<Key>& keys, const QBError& error);

    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked();
    void handleDropForeignKey();
    QVariant objectValue(int row, const QString& identifier) const;

    QTableView* foreignKeyTableView() const;
    MorrowSegmentedControl* foreignKeySegmenetedControl() const { return listButtons(); }
    // The list, then the notice in its place.
    QStackedWidget* foreignKeyTabView() const { return listStack(); }
    MySQLEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;
    void addListItem() override { onAddForeignKey(); }
    void removeListItemAtRow(int row) override;
    void editListItemAtRow(int row) override;

private:
    Key currentKey(int row) const;
    void openSheet(const Key& edited, const std::function<void()>& accepted);

    bool m_initialized = false;
    int m_loadCount = 0;
    std::shared_ptr<MySQLAlterForeignKeysLogic> m_fkLogic;
    QList<Key> m_foreignKeys;
    QPointer<MySQLEditForeignKeyWindowController> m_editForeignKeyWindowController;
};
