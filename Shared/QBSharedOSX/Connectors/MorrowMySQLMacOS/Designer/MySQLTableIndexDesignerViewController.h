#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Designer/MySQLDesignerListPage.h>
#include <MorrowMySQLMacOS/Designer/MySQLEditIndexWindowController.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

class MySQLIndexModel;
class MySQLTableDesignerViewController;
class QBTextEditorWindowController;
class QTableView;

// The index page of the MySQL table designer: lists the indexes, adds and
// changes them through the edit-index sheet, removes them, and edits their
// comments. The PRIMARY index follows the columns' key flags and is shown only.
class MORROWMYSQLMACOS_EXPORT MySQLTableIndexDesignerViewController : public MySQLDesignerListPage {
    Q_OBJECT

public:
    using Index = std::shared_ptr<MySQLIndexModel>;

    explicit MySQLTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableIndexDesignerViewController() override;

    void setTableDesignerViewController(MySQLTableDesignerViewController* frame) { m_tableDesignerViewController = frame; }

    void initialize();
    const QList<Index>& indexes() const { return m_indexes; }
    // What a finished load stores.
    void setIndexes(const QList<Index>& indexes, bool commentsEnabled = false);

    void addNewIndex();
    void handleDeleteIndex();
    void indexTableViewDoubleClicked();
    void onEditComment(int row);

    QVariant objectValue(int row, const QString& identifier) const;
    bool shouldEditTableColumn(int row) const;

    QTableView* indexTableView() const;
    MorrowDesignerGridModel* gridModel() const { return m_grid->gridModel(); }
    MySQLEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }
    QBTextEditorWindowController* textEditorWindowController() const;
    int selectedRow() const;
    void selectRow(int row);

protected:
    void loadView() override;
    void addListItem() override { addNewIndex(); }
    void removeListItemAtRow(int row) override;
    void editListItemAtRow(int row) override;
    // A double-click on the Comment column edits the comment.
    void onListCellDoubleClicked(int row, int column) override;

private:
    Index currentIndex(int row) const;
    void openSheet(const Index& edited, const std::function<void()>& accepted);

    QList<Index> m_indexes;
    QPointer<MySQLTableDesignerViewController> m_tableDesignerViewController;
    QPointer<MySQLEditIndexWindowController> m_editIndexWindowController;
    QPointer<QBTextEditorWindowController> m_textEditorWindowController;
};
