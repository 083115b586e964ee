#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteAliasEntry.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>

#include <QString>

#include <memory>

class MorrowDBC;
class QAction;
class QBQueryTabQueryViewController;
class QBQueryTabViewController;
class QBTextView;
class QLabel;
class QMenu;

// Puts the object group at the top of a query editor's context menu: a grey
// line naming the table or view under the pointer (or its alias), "Select
// top 1,000 rows" and a "Script as" submenu whose entries carry that object
// and open its script in a new tab. The entries are made once and shared by
// every editor. Main thread only.
class QBSHARED_EXPORT QBQueryTabMenuHelper {
public:
    explicit QBQueryTabMenuHelper(const std::shared_ptr<MorrowDBC>& dbc);

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    // The pointer's position is the text view's last context-menu position
    // (its current mouse position when none was recorded).
    void initializeMenu(QBTextView* textView, QMenu* menu, QBQueryTabQueryViewController* queryViewController,
                        QBQueryTabViewController* target);
    // The same for the character index under the pointer.
    void initializeMenu(QBTextView* textView, QMenu* menu, QBQueryTabViewController* target, qint64 index);
    // The object at the character index; both out-values are always written.
    void getEntryForRightClickMenu(QBDatabaseAutocompleteEntryPtr* entry, QBDatabaseAutocompleteAliasEntryPtr* alias,
                                   const QString& text, qint64 index) const;
    // The object line's text for what was found.
    QString objectLineText(const QBDatabaseAutocompleteEntryPtr& entry, const QBDatabaseAutocompleteAliasEntryPtr& alias) const;

    // The shared entries (made on the first menu).
    static QAction* contextTableIdentifierMenuItem();
    static QLabel* menuItemTablePlaceholderTextField();
    static QAction* selectTopRowsMenuItem();
    static QAction* scriptAsMenuItem();
    static QAction* scriptAsCreateMenuItem();
    static QAction* scriptAsDropAndCreateMenuItem();
    static QAction* scriptAsDropMenuItem();

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
