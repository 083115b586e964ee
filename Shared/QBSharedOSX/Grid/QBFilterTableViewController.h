/*
 * Connects a rule editor with the logic that compiles its rules, and tells a delegate when to
 * apply or drop the result. The editor calls the MorrowFilterEditorDelegate overrides, these lead
 * to onApply, onClear or onDone, and the delegate can then query the bar it is handed.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBFilterTableViewLogic.h>
#include <QBSharedOSX/Grid/QBFilterTableViewFilterModel.h>

#include <QWidget>

#include <memory>

class QBFilterTableViewController;

// What the bar reports to its host. The bar passes itself along, so one host can serve several
// bars.
class QBSHARED_EXPORT QBFilterTableViewControllerDelegate {
public:
    virtual ~QBFilterTableViewControllerDelegate() = default;
    // Sent for a clear and also when the user is done, then followed by the finished call.
    virtual void filterTableViewControllerClearFilters(QBFilterTableViewController* bar) = 0;
    virtual void filterTableViewControllerFinished(QBFilterTableViewController* bar) = 0;
    // Sent when the editor needs another height, after the bar has resized it.
    virtual void filterTableViewControllerNumberOfRowsChanged(QBFilterTableViewController* bar) = 0;
    // Sent once the rules are compiled, so rows can be tested from inside this call.
    virtual void filterTableViewControllerApplyFilter(QBFilterTableViewController* bar) = 0;
    // The rows were edited but not compiled; the rules applied last stay in force.
    virtual void filterTableViewControllerChanged(QBFilterTableViewController* bar) = 0;
};

// The filter bar above a grid: hosts the rule editor and owns the logic
// that turns its rules into tests. Not applied yet, every row passes.
class QBSHARED_EXPORT QBFilterTableViewController : public QWidget, public MorrowFilterEditorDelegate {
    Q_OBJECT

public:
    explicit QBFilterTableViewController(QBFilterTableViewControllerDelegate* delegate, QWidget* parent = nullptr);
    ~QBFilterTableViewController() override;

    void initializeWithColumnNames(const QStringList& columnNames, const QList<qint64>& columnTypes);
    void activate();
    bool isFilterAny() const;
    // Hides QWidget's function, which is not virtual: a call through a QWidget pointer gets Qt's
    // answer instead.
    bool isHidden() const;
    bool hasActiveFilter() const;
    bool doesRowMatchFilter(const QVariantList& row);
    std::shared_ptr<QBFilterTableViewFilterModel> currentFilter() const;
    void restoreFilter(const QBFilterTableViewFilterModel& filter);
    double requiredHeight() const;
    void onApply();
    void onClear();
    void onDone();
    void updateFilters(bool clear);
    void textViewReturnKey() { onApply(); }

    MorrowFilterEditorViewController* filterViewController() const { return m_filterViewController; }
    // Rules set here directly do not turn validFilter on, so until the first apply rows still
    // pass.
    QBFilterTableViewLogic& filterLogic() { return m_filterLogic; }
    bool validFilter() const { return m_validFilter; }
    bool initialized() const { return m_initialized; }
    double heightLayoutConstraint() const { return m_heightLayoutConstraint; }
    const QStringList& columnNames() const { return m_columnNames; }
    const QList<qint64>& columnTypes() const { return m_columnTypes; }
    QBFilterTableViewControllerDelegate* delegate() const { return m_delegate; }
    // Not owned, and may be null. Without a delegate updateFilters returns early and compiles
    // nothing.
    void setDelegate(QBFilterTableViewControllerDelegate* delegate) { m_delegate = delegate; }

    // MorrowFilterEditorDelegate
    void filterEditorRequiredHeightDidChange(MorrowFilterEditorViewController* editor, double height) override;
    void filterEditorDone(MorrowFilterEditorViewController* editor) override;
    void filterEditorClear(MorrowFilterEditorViewController* editor) override;
    void filterEditorApply(MorrowFilterEditorViewController* editor) override;
    void filterEditorChanged(MorrowFilterEditorViewController* editor) override;
    QStringList possibleColumnsForFilterEditor(MorrowFilterEditorViewController* editor) override;

private:
    MorrowFilterEditorViewController* m_filterViewController = nullptr;
    // The height last asked for, before it is cut to whole pixels for the editor.
    double m_heightLayoutConstraint = 0;
    QBFilterTableViewLogic m_filterLogic;
    // Set by the first apply; a clear does not take it back.
    bool m_validFilter = false;
    bool m_initialized = false;
    QBFilterTableViewControllerDelegate* m_delegate = nullptr;
    QStringList m_columnNames;
    // Goes with m_columnNames by position.
    QList<qint64> m_columnTypes;
};
