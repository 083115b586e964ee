/*
 * Stores the page's connection as the result of mySQLDesignerOwnCopy, not as the pointer passed
 * in; dbc() is null after a null or non-MySQL connection.
 */
#include "MySQLDesignerPage.h"

#include "Designer/MySQLDesignerGrid.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>

MySQLDesignerPage::MySQLDesignerPage(QWidget* parent)
    : QBViewController(parent)
{
}

MySQLDesignerPage::~MySQLDesignerPage() = default;

void MySQLDesignerPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = mySQLDesignerOwnCopy(dbc);
}

#include "moc_MySQLDesignerPage.cpp"
