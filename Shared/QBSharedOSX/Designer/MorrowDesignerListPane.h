#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerViewController.h>

#include <QString>

class MorrowSegmentedControl;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTableView;

// The base of a table designer's list pages (indexes, foreign keys,
// triggers): the list, its add, remove and edit buttons (and a reload
// button on the pages that reload from the server), the text shown
// over the list while it has no row, and the rows' comment popover. The
// buttons are the page's accessory view, placed by the designer's tab
// header; a double-click edits a row.
// Subclasses answer what the list holds and what may be done to it.
class QBSHARED_EXPORT MorrowDesignerListPane : public MorrowDesignerViewController {
    Q_OBJECT

public:
    enum Segment { AddSegment = 0, RemoveSegment = 1, EditSegment = 2, ReloadSegment = 3 };

    explicit MorrowDesignerListPane(QWidget* parent = nullptr);
    ~MorrowDesignerListPane() override;

    QTableView* listView() const { return m_listView; }
    MorrowSegmentedControl* listButtons() const { return m_listButtons; }
    QLabel* emptyStateLabel() const { return m_emptyStateLabel; }
    // The list, and after it the text shown in its place.
    QStackedWidget* listStack() const { return m_listStack; }
    QLabel* listTextLabel() const { return m_listTextLabel; }
    // Null unless the page shows one.
    QProgressBar* busyIndicator() const { return m_busyIndicator; }
    // A text in place of the list (a failed load, a table that cannot hold
    // such items) with the buttons off, until the list is shown again.
    void showTextInPlaceOfList(const QString& text);
    void showList();
    bool showsTextInPlaceOfList() const;
    // The busy bar over the list, where the empty text would be.
    void setListBusy(bool busy);
    // -1 without a selection.
    int selectedListRow() const;
    // The buttons after what may be done now, and the empty text.
    void updateListState();
    // Add, reload, or remove or edit the selected row, as allowed.
    void onListButton(int segment);
    void onListRowDoubleClicked(int row);

protected:
    // Called once from the subclass's loadView: the view fills the page; the
    // buttons' tool tips name the item ("Add index"); the empty text is shown
    // over a list without rows.
    void installList(QTableView* view, const QString& itemName, const QString& emptyText);

    virtual int numberOfListRows() const = 0;
    virtual bool canAddListItem() const = 0;
    // Whether the rows may be removed and edited.
    virtual bool canChangeListItems() const = 0;
    virtual void addListItem() = 0;
    virtual void removeListItemAtRow(int row) = 0;
    virtual void editListItemAtRow(int row) = 0;
    // False where the page only shows its list.
    virtual bool showsListButtons() const { return true; }
    // True where the page reloads its list from the server (allowed when
    // adding is); asked once, when the buttons are made.
    virtual bool offersListReload() const { return false; }
    virtual void reloadList() {}
    // True where a busy bar shows over the list while it loads; asked once,
    // when the list is installed.
    virtual bool showsBusyIndicator() const { return false; }
    // A double-click on the cell; edits its row unless a page's column does more.
    virtual void onListCellDoubleClicked(int row, int column)
    {
        Q_UNUSED(column)
        onListRowDoubleClicked(row);
    }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeEmptyStateLabel();

    QTableView* m_listView = nullptr;
    MorrowSegmentedControl* m_listButtons = nullptr;
    QLabel* m_emptyStateLabel = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_listTextLabel = nullptr;
    QProgressBar* m_busyIndicator = nullptr;
    bool m_busy = false;
};
