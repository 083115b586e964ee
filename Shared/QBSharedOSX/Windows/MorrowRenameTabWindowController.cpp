#include "MorrowRenameTabWindowController.h"

#include "Windows/MorrowRenameTabView.h"

#include <QVBoxLayout>

MorrowRenameTabWindowController::MorrowRenameTabWindowController(const QString& tabTitle, QWidget* parent)
    : QBWindowController(parent)
    , m_tabTitle(tabTitle)
    , m_view(new MorrowRenameTabView(tabTitle, this, this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("Rename Tab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(380, 130);
    // Sized to fit the form.
    resize(sizeHint());
}

MorrowRenameTabWindowController::~MorrowRenameTabWindowController() = default;

void MorrowRenameTabWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void MorrowRenameTabWindowController::onAcceptWithTabTitle(const QString& tabTitle)
{
    m_tabTitle = tabTitle;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_MorrowRenameTabWindowController.cpp"
