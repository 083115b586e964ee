#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Designer/MySQLDesignerListPage.h>
#include <MorrowMySQLMacOS/Designer/MySQLEditTriggerWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MySQLTriggerModel;
class QBError;
class QTableView;

// The trigger page of the MySQL table designer: the table's triggers load
// the first time the page is shown; they are added and changed through the
// edit-trigger sheet and removed here.
class MORROWMYSQLMACOS_EXPORT MySQLTableTriggerDesignerViewController : public MySQLDesignerListPage {
    Q_OBJECT

public:
    using Trigger = std::shared_ptr<MySQLTriggerModel>;

    explicit MySQLTableTriggerDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableTriggerDesignerViewController() override;

    static QString newTriggerTemplate();
    // The statement on one line: indentation and carriage returns gone, line feeds as spaces.
    static QString oneLineStatement(const QString& statement);

    using QWidget::setFocus;
    // The page was chosen: loads the first time only.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    int loadCount() const { return m_loadCount; }
    const QList<Trigger>& triggers() const { return m_triggers; }
    void applyLoad(const QList<Trigger>& triggers, const QBError& error);

    void handleAddTrigger();
    void triggerTableViewDoubleClicked();
    void handleDropTrigger();
    QVariant objectValue(int row, const QString& identifier) const;
    QString toolTip(int row, const QString& identifier) const;

    QTableView* triggersTableView() const;
    MySQLEditTriggerWindowController* editTriggerWindowController() const { return m_editTriggerWindowController; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;
    void addListItem() override { handleAddTrigger(); }
    void removeListItemAtRow(int row) override;
    void editListItemAtRow(int row) override;

private:
    Trigger currentTrigger(int row) const;
    void openSheet(const Trigger& edited, const std::function<void()>& accepted);

    bool m_initialized = false;
    int m_loadCount = 0;
    QList<Trigger> m_triggers;
    QPointer<MySQLEditTriggerWindowController> m_editTriggerWindowController;
};
