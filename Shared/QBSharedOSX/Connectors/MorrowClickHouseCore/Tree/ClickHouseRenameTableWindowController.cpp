#include "Tree/ClickHouseRenameTableWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClickHouseRenameTableWindowController::ClickHouseRenameTableWindowController(const QString& initialTableName, QWidget* parent)
    : QBWindowController(parent)
    , m_userEnteredTableName(initialTableName)
    , m_nameField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(tr("Rename table"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Enter new table name:"), this));
    m_nameField->setText(initialTableName);
    m_nameField->setMinimumWidth(400);
    layout->addWidget(m_nameField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    layout->addStretch(1);
    // Accept is the default button: Return in the field or anywhere on the
    // sheet clicks it once; Escape is the dialog's reject.
    m_cancelButton->setAutoDefault(false);
    m_acceptButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &ClickHouseRenameTableWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &ClickHouseRenameTableWindowController::accept);
    // 480 by 140 points, grown when the style's fonts need more.
    resize(QSize(480, 140).expandedTo(sizeHint()));
    m_nameField->setFocus();
    m_nameField->selectAll();
}

ClickHouseRenameTableWindowController::~ClickHouseRenameTableWindowController() = default;

void ClickHouseRenameTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void ClickHouseRenameTableWindowController::onAcceptWithTableName(const QString& tableName)
{
    m_userEnteredTableName = tableName;
    endSheetWithReturnCode(QBModalResponseOK);
}

void ClickHouseRenameTableWindowController::accept()
{
    // trimmed() drops blanks and line breaks at both ends alike.
    const QString trimmed = m_nameField->text().trimmed();
    if (trimmed.isEmpty())
        return;
    onAcceptWithTableName(trimmed);
}

#include "moc_ClickHouseRenameTableWindowController.cpp"
