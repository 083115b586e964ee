#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MySQLDatabaseConnectionDetails;
class MySQLTableDesignerDelegate;
class TableDesignerDelegate;

// What the index, foreign-key and trigger pages of the MySQL table designer
// are given by the frame: the table, their own copy of the connection, the
// frame as the host of their loads and as the collector of their edits.
class MORROWMYSQLMACOS_EXPORT MySQLDesignerPage : public QBViewController {
    Q_OBJECT

public:
    explicit MySQLDesignerPage(QWidget* parent = nullptr);
    ~MySQLDesignerPage() override;

    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(MySQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

protected:
    QStringList m_tablePath;
    std::shared_ptr<MySQLDatabaseConnectionDetails> m_dbc;
    TableDesignerDelegate* m_delegate = nullptr;
    MySQLTableDesignerDelegate* m_designerDelegate = nullptr;
};
