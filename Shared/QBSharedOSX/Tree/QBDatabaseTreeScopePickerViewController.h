#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QWidget>

class QBDatabaseTreeModel;
class QBDatabaseTreeScopePickerViewController;
class QBScopeSearchField;

class QBSHARED_EXPORT QBDatabaseTreeScopePickerDelegate {
public:
    virtual ~QBDatabaseTreeScopePickerDelegate();
    virtual void scopePickerScopeDidChange(QBDatabaseTreeScopePickerViewController* picker) = 0;
};

// The content of the scope button's popup: a "Database filter" field above
// the open connections and the levels their connectors let a search be
// narrowed to. It works on copies of the roots, so expanding and selecting
// here leave the main tree alone; the selection lives in the copies' flags.
class QBSHARED_EXPORT QBDatabaseTreeScopePickerViewController : public QWidget, public QBOutlineViewDelegate {
    Q_OBJECT

public:
    explicit QBDatabaseTreeScopePickerViewController(QWidget* parent = nullptr);
    ~QBDatabaseTreeScopePickerViewController() override;

    void setDelegate(QBDatabaseTreeScopePickerDelegate* delegate) { m_delegate = delegate; }
    // Copies of the roots that can be copied with their databases, marked by the scope.
    void setPossibleEntries(const QBDatabaseTreeEntryList& entries, const QBDatabaseTreeSearchScopeList& scope);
    static void setEntriesSelection(const QBDatabaseTreeEntryList& entries, const QBDatabaseTreeSearchScopeList& scope);
    void updateDatabaseTreeSelectionFromSelectedEntries();
    void onFilterDatabases();
    QBDatabaseTreeSearchScopeList searchScope() const;
    QBDatabaseTreeSearchScopeList recusiveFindSearchScope(const QBDatabaseTreeEntryList& entries) const;
    QBDatabaseTreeEntryList currentTreeEntries() const;
    static QBDatabaseTreeEntryList childEntriesWithSearchPaths(const QBDatabaseTreeEntryPointer& entry);
    static void recursiveClearTreeEntrySelection(const QBDatabaseTreeEntryList& entries);

    QBScopeSearchField* searchField() const { return m_searchField; }
    QBOutlineView* databaseOutlineView() const { return m_outline; }
    const std::optional<QBDatabaseTreeEntryList>& filteredDatabaseTreeEntries() const { return m_filtered; }

Q_SIGNALS:
    void popupHidden();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    class Relay;
    void reload();
    void onSelectionChanged();
    void onExpanded(const QModelIndex& index);

    QBScopeSearchField* m_searchField;
    QBOutlineView* m_outline;
    QBDatabaseTreeModel* m_model;
    QBDatabaseTreeEntryList m_entries;
    std::optional<QBDatabaseTreeEntryList> m_filtered;
    QBDatabaseTreeScopePickerDelegate* m_delegate = nullptr;
    std::shared_ptr<Relay> m_relay;
    bool m_applyingSelection = false;
};
