#include "Designer/MSSQLDesignerListPage.h"

#include "Designer/MSSQLTableDesignerDelegate.h"

MSSQLDesignerListPage::MSSQLDesignerListPage(QWidget* parent)
    : MorrowDesignerListPage(parent)
{
}

MSSQLDesignerListPage::~MSSQLDesignerListPage() = default;

bool MSSQLDesignerListPage::isNewTable() const
{
    return m_designerDelegate && m_designerDelegate->isNewTable();
}

void MSSQLDesignerListPage::recordAction(const std::shared_ptr<MSSQLAlterTableAction>& action)
{
    if (m_designerDelegate)
        m_designerDelegate->addAction(action);
}

#include "moc_MSSQLDesignerListPage.cpp"
