#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Documents/TabViewController.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>

#include <QPointer>

class QLabel;

// The base of a document-database tab: the collection filter it runs and the
// connection it runs it on, shown as server, database and collection. The
// document-database tab itself derives from it and runs the filter; the base
// keeps the filter and reports the run requests.
class QBSHARED_EXPORT QBNoSQLTabViewController : public TabViewController {
    Q_OBJECT

public:
    explicit QBNoSQLTabViewController(QWidget* parent = nullptr);
    ~QBNoSQLTabViewController() override;

    QObject* serverDelegate() const { return m_serverDelegate; }
    void setServerDelegate(QObject* delegate) override { m_serverDelegate = delegate; }
    // Keeps a copy and shows its server and database.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc) override;
    const QBNoSQLFilter& filter() const { return m_filter; }
    // Keeps the filter, selects its collection (the last name of its path)
    // and runs it at once when asked.
    virtual void setFilter(const QBNoSQLFilter& filter, bool execute);
    QString selectedCollection() const { return m_selectedCollection; }
    // The text above the tab's results: server, database and collection.
    QString serverDatabaseDisplay() const;
    void onExecute(const QVariant& sender) override;

Q_SIGNALS:
    // A run of the filter against the selected collection was asked for.
    void executeRequested();

protected:
    void loadView() override;

private:
    void updateServerDatabaseDisplay();

    QPointer<QObject> m_serverDelegate;
    QBNoSQLFilter m_filter;
    QString m_selectedCollection;
    QLabel* m_serverLabel = nullptr;
};
