#include "Designer/MSSQLDesignerListPage.h"

#include "Designer/MSSQLTableDesignerDelegate.h"

#include <QBSharedOSX/Dialogs/AlertBlocks.h>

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

void MSSQLDesignerListPage::showAlert(const QString& message, const QString& information)
{
    QBAlertBlocks::showSheetModalForWindow(window(), message, information, QBAlert::Style::Warning, QString(),
                                           {QStringLiteral("OK")}, {}, {});
}

#include "moc_MSSQLDesignerListPage.cpp"
