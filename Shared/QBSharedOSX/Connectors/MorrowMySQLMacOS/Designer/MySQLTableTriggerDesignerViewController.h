#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
#include <MorrowMySQLMacOS/Designer/MySQLEditTriggerWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowSegmentedControl;
class MySQLDatabaseConnectionDetails;
class MySQLTableDesignerDelegate;
class MySQLTriggerModel;
class QBError;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class SQLHighlighter;
class TableDesignerDelegate;

// The trigger page of the MySQL table designer: the table's triggers load
// the first time the page is shown; they are added and changed through the
// edit-trigger sheet and removed here.
class MORROWMYSQLMACOS_EXPORT MySQLTableTriggerDesignerViewController : public MySQLDesignerPage {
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
    bool isLoading() const { return m_loading; }
    const QList<Trigger>& triggers() const { return m_triggers; }
    void applyLoad(const QList<Trigger>& triggers, const QBError& error);
    void enableUI();

    void onTriggerSegmentedControl(int segment);
    void handleAddTrigger();
    void triggerTableViewDoubleClicked();
    void handleDropTrigger();
    QVariant objectValue(int row, const QString& identifier) const;
    QString toolTip(int row, const QString& identifier) const;

    QTableView* triggersTableView() const { return m_triggersTableView; }
    MorrowSegmentedControl* triggerSegmenetedControl() const { return m_triggerSegmenetedControl; }
    QLabel* errorLabel() const { return m_errorLabel; }
    MySQLEditTriggerWindowController* editTriggerWindowController() const { return m_editTriggerWindowController; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;

private:
    Trigger currentTrigger(int row) const;
    void openSheet(const Trigger& edited, const std::function<void()>& accepted);

    bool m_initialized = false;
    bool m_loading = false;
    int m_loadCount = 0;
    QList<Trigger> m_triggers;
    QPointer<MySQLEditTriggerWindowController> m_editTriggerWindowController;

    MorrowDesignerTableView* m_triggersTableView = nullptr;
    MorrowDesignerGridModel* m_gridModel = nullptr;
    MorrowSegmentedControl* m_triggerSegmenetedControl = nullptr;
    QProgressBar* m_triggerProgressIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
};
