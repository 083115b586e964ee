#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class TableDesignerDelegate;

// The details page of a connector's table designer: a page of the designer's
// tab view that no tab selects. It knows the table, its connection and the
// designer, and has nothing of its own to load or show.
class QBSHARED_EXPORT MorrowDesignerDetailsPage : public QBViewController {
    Q_OBJECT

public:
    explicit MorrowDesignerDetailsPage(QWidget* parent = nullptr);
    ~MorrowDesignerDetailsPage() override;

    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    TableDesignerDelegate* delegate() const { return m_delegate; }

    // Loads the details on a worker, then finishes on the main thread. The
    // designers never ask it: there are no details to load.
    void initialize();
    static void loadDetails(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath);

Q_SIGNALS:
    // On the main thread, once a load has run.
    void detailsLoaded();

private:
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_tablePath;
    TableDesignerDelegate* m_delegate = nullptr;
};
