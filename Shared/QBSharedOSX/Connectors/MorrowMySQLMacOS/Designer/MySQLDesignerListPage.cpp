/*
 * Ties the shared list page to MySQL by narrowing its connection to the MySQL type and passing
 * edits on to the designer delegate. The delegate is not owned, so it must outlive its use by the
 * page.
 */
#include "Designer/MySQLDesignerListPage.h"

#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>

MySQLDesignerListPage::MySQLDesignerListPage(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

MySQLDesignerListPage::~MySQLDesignerListPage() = default;

std::shared_ptr<MySQLDatabaseConnectionDetails> MySQLDesignerListPage::mysqlDbc() const
{
    // Null when no connection is set or it is of another kind.
    return std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(m_dbc);
}

// Without a delegate the table counts as an existing one.
bool MySQLDesignerListPage::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

void MySQLDesignerListPage::recordAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

#include "moc_MySQLDesignerListPage.cpp"
