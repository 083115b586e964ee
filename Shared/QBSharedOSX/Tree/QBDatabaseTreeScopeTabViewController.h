#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeScopePickerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBScopeSearchField.h>

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class MorrowDBC;
class QBDatabaseTreeScopePickerViewController;
class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
struct MorrowMetadataObject;

// What the search page asks of the tree panel.
class QBSHARED_EXPORT QBDatabaseTreeScopeTabViewControllerDelegate {
public:
    virtual ~QBDatabaseTreeScopeTabViewControllerDelegate();
    virtual QList<std::shared_ptr<MorrowDBC>> allConnections() const = 0;
    virtual QBDatabaseTreeEntryList rootTreeEntries() const = 0;
    virtual void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) = 0;
};

// The "Search" page of the tree panel: a text, a search type, a case rule
// and a scope; the hits appear as a reduced tree per connection. The search
// reads the connection's metadata store when it holds objects (not for
// regular expressions), else each root copies its own subtree reduced to the
// matches. It runs on the main thread when Return is pressed.
class QBSHARED_EXPORT QBDatabaseTreeScopeTabViewController : public QWidget,
                                                             public QBDatabaseTreeWrapperViewControllerDelegate,
                                                             public QBDatabaseTreeScopePickerDelegate {
    Q_OBJECT

public:
    static constexpr qint64 kMetadataSearchLimit = 500;

    explicit QBDatabaseTreeScopeTabViewController(QBDatabaseTreeViewController* databaseTreeViewController,
                                                  QWidget* parent = nullptr);
    ~QBDatabaseTreeScopeTabViewController() override;

    void setDelegate(QBDatabaseTreeScopeTabViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setHasPossibleSearchEntriesChanged(bool changed);
    bool hasPossibleSearchEntriesChanged() const { return m_hasPossibleSearchEntriesChanged; }
    // Runs the search; false only when a regular expression was rejected.
    bool updateSearchResults();
    QBDatabaseTreeEntryList searchableTreeEntries() const;
    void updateScopeTitle();
    static QString stringForScopeType(qint32 type);
    void onSearch();
    void onScopeButton();
    QString searchString() const;
    void focusOnSearchInput();

    // The scope of the next search: the picker's selection (empty for everywhere).
    QBDatabaseTreeSearchScopeList searchScope() const;
    void setSearchType(qint32 type);
    qint32 searchType() const;
    void setIgnoreCase(bool ignoreCase);
    bool ignoreCase() const;

    QBDatabaseTreeWrapperViewController* treeWrapperViewController() const { return m_treeWrapperViewController; }
    QBScopeSearchField* searchField() const { return m_searchField; }
    QToolButton* scopeButton() const { return m_scopeButton; }
    QBDatabaseTreeScopePickerViewController* scopePickerViewController() const { return m_scopePicker; }
    // Closes the picker's popup and keeps its scope.
    void scopePopupClosed();

    // Forwarded to the results outline.
    void close();
    void deselectAll();
    void reloadData();
    QBDatabaseTreeEntryPointer currentlySelectedDatabaseTreeEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForSelectedEntry() const;
    std::shared_ptr<MorrowDBC> connectionDetailsFirstDatabase() const;
    std::shared_ptr<MorrowDBC> connectionDetailsForRootEntry() const;

    // QBDatabaseTreeWrapperViewControllerDelegate
    void outlineViewWantsSearchPanel(QBOutlineView* outline) override;
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>& dbc) override;
    QMenu* menuForEmptySelection(QWidget* parent) override;
    void outlineViewBecameFirstReponder(QBOutlineView* outline) override;
    // QBDatabaseTreeScopePickerDelegate
    void scopePickerScopeDidChange(QBDatabaseTreeScopePickerViewController*) override { updateScopeTitle(); }

private:
    QBDatabaseTreeEntryPointer resultsFromMetadata(const QBDatabaseTreeEntryPointer& searched,
                                                   const QList<MorrowMetadataObject>& hits, const QString& text,
                                                   bool ignoreCase);
    void showResults(const QBDatabaseTreeEntryList& results);

    QBDatabaseTreeViewController* m_databaseTreeViewController;
    bool m_hasPossibleSearchEntriesChanged = true;
    QBDatabaseTreeWrapperViewController* m_treeWrapperViewController;
    QBDatabaseTreeScopePickerViewController* m_scopePicker = nullptr;
    QBDatabaseTreeSearchScopeList m_currentSearchScope;
    bool m_hasCurrentSearchScope = false;
    QLabel* m_findLabel;
    QLabel* m_arrowImageView;
    QComboBox* m_scopeTypePopupButton;
    QBScopeSearchField* m_searchField;
    QToolButton* m_scopeButton;
    QComboBox* m_ignoreCasePopupButton;
    QFrame* m_separator;
    QPointer<QWidget> m_scopePopover;
    QBDatabaseTreeScopeTabViewControllerDelegate* m_delegate = nullptr;
};
