#include "Operations/PostgresRenameTableWindowController.h"

#include <QVBoxLayout>

PostgresRenameTableWindowController::PostgresRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : QBWindowController(parent)
    , m_userEnteredTableName(initialTableName)
    , m_view(new PostgresRenameTableView(initialTableName, this, this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("Rename table"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // 480 by 119 points, grown when the style's fonts need more.
    resize(QSize(480, 119).expandedTo(sizeHint()));
}

PostgresRenameTableWindowController::~PostgresRenameTableWindowController() = default;

void PostgresRenameTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void PostgresRenameTableWindowController::onAcceptWithTableName(const QString& tableName)
{
    m_userEnteredTableName = tableName;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_PostgresRenameTableWindowController.cpp"
