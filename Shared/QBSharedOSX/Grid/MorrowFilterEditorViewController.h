/*
 * Declares the editor that holds a list of filter rows and stands between them and a delegate of
 * its own. A row calls the editor through MorrowFilterRowDelegate, passing itself, and the header
 * row's plus button calls filterHeaderRowAddRow. What concerns the surroundings, such as a new
 * height or the wish for column names, has its place in MorrowFilterEditorDelegate, which is
 * handed the editor with each call.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/MorrowFilterActionsRow.h>
#include <QBSharedOSX/Grid/MorrowFilterHeaderRow.h>
#include <QBSharedOSX/Grid/MorrowFilterRow.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <memory>

class MorrowFilterEditorViewController;
class QBFilterTableViewFilterModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The calls are pure virtual, so an implementer has to answer each of them. The editor argument
// lets one delegate tell several editors apart.
class QBSHARED_EXPORT MorrowFilterEditorDelegate {
public:
    virtual ~MorrowFilterEditorDelegate() = default;
    virtual void filterEditorRequiredHeightDidChange(MorrowFilterEditorViewController* editor, double height) = 0;
    virtual void filterEditorDone(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorClear(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorApply(MorrowFilterEditorViewController* editor) = 0;
    virtual void filterEditorChanged(MorrowFilterEditorViewController* editor) = 0;
    virtual QStringList possibleColumnsForFilterEditor(MorrowFilterEditorViewController* editor) = 0;
};

// The rows of the filter bar: an All/Any header, one row per rule, and
// Clear, Done and Apply. Reports to the bar; compiles nothing itself.
class QBSHARED_EXPORT MorrowFilterEditorViewController : public QWidget, public MorrowFilterRowDelegate {
    Q_OBJECT

public:
    static constexpr double verticalCellSpacing = 0;

    MorrowFilterEditorViewController(MorrowFilterEditorDelegate* delegate,
                                     const QList<std::shared_ptr<MorrowFilterRow>>& rows, QWidget* parent = nullptr);
    ~MorrowFilterEditorViewController() override;

    // These take no parent. The filter rows and the header row call them and set themselves as
    // parent straight away, which ties a button's life to its row.
    static QPushButton* createAddRowButton();
    static QPushButton* createRemoveRowButton();
    static QLabel* createLabelTextField();

    void activate();
    bool isFilterAny() const;
    double requiredHeight() const;
    QList<std::shared_ptr<MorrowFilterRow>> activeFilters() const;
    // Hands out the live list by reference, so adding or removing rows while looping over it
    // invalidates the loop; copy the list first.
    const QList<std::shared_ptr<MorrowFilterRow>>& filterRows() const { return m_filterRows; }
    void restoreFilter(const QBFilterTableViewFilterModel& filter);
    void clearFilters();
    void addFilterRowAtIndex(qsizetype index);
    void filterHeaderRowAddRow();
    MorrowFilterHeaderRow* filterHeaderRow() const { return m_filterHeaderRow; }
    MorrowFilterActionsRow* filterActionsRow() const { return m_filterActionsRow; }

    // MorrowFilterRowDelegate
    void removeFilterRow(MorrowFilterRow* row) override;
    void addFilterRow(MorrowFilterRow* row) override;
    QStringList possibleColumnsForFilterRow(MorrowFilterRow* row) override;
    void filterRowUserHitReturnKey(MorrowFilterRow* row) override;
    void filterRowChanged(MorrowFilterRow* row) override;

    void filterActionDoneButton();
    void filterActionClearButton();
    void filterActionApplyButton();

private:
    void reloadTable();
    void reportChange(bool afterQuiet);
    std::shared_ptr<MorrowFilterRow> makeRow();

    QScrollArea* m_scrollView = nullptr;
    QWidget* m_filterRowsTableView = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    MorrowFilterHeaderRow* m_filterHeaderRow = nullptr;
    MorrowFilterActionsRow* m_filterActionsRow = nullptr;
    // Shared ownership. Members are destroyed before the QWidget base deletes its children, so a
    // row held only here goes first and unhooks itself from its parent widget.
    QList<std::shared_ptr<MorrowFilterRow>> m_filterRows;
    MorrowFilterEditorDelegate* m_delegate = nullptr;
    QTimer m_changeTimer;
};

