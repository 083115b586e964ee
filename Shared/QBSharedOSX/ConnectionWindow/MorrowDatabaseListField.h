#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QStringList>

#include <functional>

class MorrowDatabaseClient;
class MorrowServerConnectionForm;
class QAction;
class QBError;
class QCompleter;
class QStringListModel;

// The server's databases as a pop-up list under the database field of a
// server connection form. The list is fetched in the background once per
// window, only when host and user (and, when asked, the password) are filled
// in; a failure shows a warning sign whose tool tip is the error. Editing one
// of the clearing fields empties the list.
class QBSHARED_EXPORT MorrowDatabaseListField : public QObject {
    Q_OBJECT

public:
    // The database names the client's server has, or nothing with the error.
    using Lister = std::function<QStringList(MorrowDatabaseClient& client, QBError* error)>;

    MorrowDatabaseListField(MorrowServerConnectionForm* form, Lister lister, bool needsPassword,
                            const QStringList& clearingKeys);
    ~MorrowDatabaseListField() override;

    // Shows the list, fetching it first when it was never fetched.
    void onPopUp();
    QStringList items() const;
    bool isListing() const { return m_listing; }
    QAction* warningAction() const { return m_warning; }
    // The warning sign with the text as its tool tip.
    void showWarning(const QString& text);
    // For servers that list databases to anonymous logins.
    void setNeedsUser(bool needsUser) { m_needsUser = needsUser; }
    // Off: the names stay in the order the server gave them.
    void setSorted(bool sorted) { m_sorted = sorted; }

private:
    void show();

    MorrowServerConnectionForm* m_form;
    Lister m_lister;
    bool m_needsPassword;
    bool m_needsUser = true;
    bool m_sorted = true;
    bool m_requested = false;
    bool m_listing = false;
    QStringListModel* m_model = nullptr;
    QCompleter* m_completer = nullptr;
    QAction* m_warning = nullptr;
};
