#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
#include <MorrowMySQLMacOS/Designer/MySQLEditIndexWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

class MorrowDBC;
class MorrowSegmentedControl;
class MySQLColumnModel;
class MySQLDatabaseConnectionDetails;
class MySQLIndexColumnEntry;
class MySQLIndexModel;
class MySQLTableDesignerDelegate;
class MySQLTableDesignerViewController;
class QBTextEditorWindowController;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TableDesignerDelegate;

// The index page of the MySQL table designer: lists the indexes, adds and
// changes them through the edit-index sheet, removes them, and edits their
// comments. The PRIMARY index follows the columns' key flags and is shown only.
class MORROWMYSQLMACOS_EXPORT MySQLTableIndexDesignerViewController : public MySQLDesignerPage {
    Q_OBJECT

public:
    using Index = std::shared_ptr<MySQLIndexModel>;

    explicit MySQLTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableIndexDesignerViewController() override;

    void setTableDesignerViewController(MySQLTableDesignerViewController* frame) { m_tableDesignerViewController = frame; }

    void initialize();
    bool isLoading() const { return m_loading; }
    const QList<Index>& indexes() const { return m_indexes; }
    // What a finished load stores; an error keeps the controls off and says so.
    void setIndexes(const QList<Index>& indexes, bool commentsEnabled = false);
    void showLoadError(const QString& message);
    void enableUI();

    void onIndexSegmentedControl(int segment);
    void addNewIndex();
    void handleDeleteIndex();
    void indexTableViewDoubleClicked();
    void onEditComment(int row);

    QVariant objectValue(int row, const QString& identifier) const;
    bool shouldEditTableColumn(int row) const;

    QTableView* indexTableView() const { return m_indexTableView; }
    MorrowDesignerGridModel* gridModel() const { return m_gridModel; }
    MorrowSegmentedControl* indexSegmentedControl() const { return m_indexSegmentedControl; }
    QLabel* errorLabel() const { return m_errorLabel; }
    MySQLEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }
    QBTextEditorWindowController* textEditorWindowController() const;
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;

private:
    Index currentIndex(int row) const;
    void openSheet(const Index& edited, const std::function<void()>& accepted);
    void showAlert(const QString& message, const QString& information);

    QList<Index> m_indexes;
    QPointer<MySQLTableDesignerViewController> m_tableDesignerViewController;
    bool m_loading = false;
    bool m_loaded = false;
    QPointer<MySQLEditIndexWindowController> m_editIndexWindowController;
    QPointer<QBTextEditorWindowController> m_textEditorWindowController;

    MorrowSegmentedControl* m_indexSegmentedControl = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    MorrowDesignerGridModel* m_gridModel = nullptr;
    QProgressBar* m_indexProgressIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
};
