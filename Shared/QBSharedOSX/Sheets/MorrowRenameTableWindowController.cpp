#include "Sheets/MorrowRenameTableWindowController.h"

#include <QVBoxLayout>

MorrowRenameTableWindowController::MorrowRenameTableWindowController(const QString& initialTableName,
                                                                     MorrowRenameTableView::NameRule isValidName, QWidget* parent,
                                                                     const QString& prompt, const QString& invalidNameMessage)
    : QBWindowController(parent)
    , m_userEnteredTableName(initialTableName)
    , m_view(new MorrowRenameTableView(initialTableName, std::move(isValidName), this, this, prompt, invalidNameMessage))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(prompt.isEmpty() ? tr("Rename table") : prompt);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // 480 by 119 points, grown when the style's fonts need more.
    resize(QSize(480, 119).expandedTo(sizeHint()));
}

MorrowRenameTableWindowController::~MorrowRenameTableWindowController() = default;

void MorrowRenameTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void MorrowRenameTableWindowController::onAcceptWithTableName(const QString& tableName)
{
    m_userEnteredTableName = tableName;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_MorrowRenameTableWindowController.cpp"
