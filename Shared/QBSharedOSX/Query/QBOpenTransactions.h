#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QString>

#include <functional>

class QBQueryTabViewController;
class QBResultSetEditController;
class QWidget;

// Transactions the sessions of query tabs hold open: changes in the database
// that the end of the session rolls back when a tab, its window or the
// application goes. A window's tabs are found under its widget, as its grids
// are. Main thread only; the commits and rollbacks run on each tab's own
// session, off the main thread.
class QBSHARED_EXPORT QBOpenTransactions {
public:
    // The query tabs under the widget (the widget itself included) whose
    // session holds a transaction, as the tab's client library last said.
    static QList<QBQueryTabViewController*> under(QWidget* root);
    // The tabs of the list that hold one now.
    static QList<QBQueryTabViewController*> holdingOne(const QList<QBQueryTabViewController*>& tabs);

    // The answers of the question while some transaction can be committed;
    // with failed ones alone it offers Roll Back (the first) and Cancel.
    static constexpr int commitResponse = 1000;
    static constexpr int rollbackResponse = 1001;
    static constexpr int cancelResponse = 1002;
    // Asks on the sheet parent, naming each tab and its connection, before
    // what closes ("the tab", "the window", "quitting") ends the sessions:
    // commit, roll back, or cancel. A failed transaction (one the server
    // aborted) is only ever rolled back. The answer is true when no tab holds
    // a transaction any more and what closes may go on; false after Cancel
    // and after an end that failed, which is shown. Without open
    // transactions it answers true at once.
    static void settle(const QList<QBQueryTabViewController*>& tabs, QWidget* sheetParent, const QString& closing,
                       const std::function<void(bool mayGoOn)>& answer);
    // The grids' changes first (applying may fail, and then nothing closes),
    // then the transactions: the one question path of every close.
    static void settleWithGridEdits(const QList<QBResultSetEditController*>& grids,
                                    const QList<QBQueryTabViewController*>& tabs, QWidget* sheetParent,
                                    const QString& closing, const std::function<void(bool mayGoOn)>& answer);
    // Commits (rolls back the failed ones) or rolls back the tabs'
    // transactions one after the other; false at the first that failed, its
    // error shown on the sheet parent, the rest left open.
    static void endAll(const QList<QBQueryTabViewController*>& tabs, bool commit, QWidget* sheetParent,
                       const std::function<void(bool ended)>& done);
};
