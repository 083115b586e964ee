#pragma once

#include "MorrowMySQLMacOSExport.h"
#include "Designer/MySQLDesignerPage.h"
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
class MySQLDesignerGridModel;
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

// The sheet in which one index is named, given its kind and its columns
// (with prefix lengths). It edits the model it was given, only on a valid
// accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditIndexWindowController : public QBWindowController {
    Q_OBJECT

public:
    using Column = std::shared_ptr<MySQLColumnModel>;
    using Entry = std::shared_ptr<MySQLIndexColumnEntry>;

    explicit MySQLEditIndexWindowController(const std::shared_ptr<MySQLIndexModel>& index, QWidget* parent = nullptr);
    ~MySQLEditIndexWindowController() override;

    const QList<Column>& allColumns() const { return m_allColumns; }
    void setAllColumns(const QList<Column>& columns) { m_allColumns = columns; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    bool allowsComments() const { return m_allowsComments; }
    void setAllowsComments(bool value) { m_allowsComments = value; }

    void windowDidLoad();
    void onAccept();
    void onCancel();
    void enableUI();
    void disableUI();

    const QList<Entry>& columnEntries() const { return m_columnEntries; }
    Column tableColumnFromIndexColumn(const Entry& entry) const;
    // The choices of a grid row: "Add column to index" or "Remove column
    // from index", then the names the row may take.
    QStringList entriesForColumnRow(int row) const;
    int numberOfRows() const;
    QVariant objectValue(int row, const QString& identifier) const;
    void setObjectValue(const QVariant& value, int row, const QString& identifier);
    bool shouldEditTableColumn(int row, const QString& identifier) const;

    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QComboBox* indexTypePopupButton() const { return m_indexTypePopupButton; }
    QTableView* indexTableView() const { return m_indexTableView; }
    QPushButton* acceptButton() const { return m_acceptButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList sortedColumnNames() const;
    void showAlert(const QString& message, const QString& information);

    std::shared_ptr<MySQLIndexModel> m_editIndexEntry;
    QList<Entry> m_columnEntries;
    QList<Column> m_allColumns;
    QStringList m_tablePath;
    bool m_allowsComments = false;
    bool m_loaded = false;

    QLineEdit* m_indexNameTextField = nullptr;
    QComboBox* m_indexTypePopupButton = nullptr;
    QTableView* m_indexTableView = nullptr;
    MySQLDesignerGridModel* m_gridModel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
};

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
    MySQLDesignerGridModel* gridModel() const { return m_gridModel; }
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
    QTableView* m_indexTableView = nullptr;
    MySQLDesignerGridModel* m_gridModel = nullptr;
    QProgressBar* m_indexProgressIndicator = nullptr;
    QLabel* m_errorLabel = nullptr;
};
