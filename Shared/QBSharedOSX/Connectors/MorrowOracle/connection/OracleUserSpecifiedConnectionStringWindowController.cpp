#include "connection/OracleUserSpecifiedConnectionStringWindowController.h"

#include "connection/OracleConnectionDescriptor.h"
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

OracleUserSpecifiedConnectionStringWindowController::OracleUserSpecifiedConnectionStringWindowController(
    const QString& connectionString, QWidget* parent)
    : QBWindowController(parent)
    , m_userSpecifiedConnectionString(connectionString)
{
    setObjectName(QStringLiteral("OracleUserSpecifiedConnectionStringWindowController"));
    setWindowTitle(tr("Connection String"));
    setSizeGripEnabled(true);
    auto* caption = new QLabel(tr("Connection string:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    caption->setFont(bold);
    caption->setForegroundRole(QPalette::PlaceholderText);
    m_editor = new QPlainTextEdit(connectionString, this);
    m_editor->setObjectName(QStringLiteral("connectionStringEditor"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setPlaceholderText(
        QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=orcl)))"));
    m_editor->setFrameShape(QFrame::Box);
    m_editor->setLineWidth(1);
    m_editor->installEventFilter(this);
    m_clear = new QPushButton(tr("Clear"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_accept = new QPushButton(tr("Accept"), this);
    for (QPushButton* button : {m_clear, m_cancel, m_accept})
        button->setAutoDefault(false);
    m_accept->setDefault(true);
    connect(m_clear, &QPushButton::clicked, this, &OracleUserSpecifiedConnectionStringWindowController::onClear);
    connect(m_cancel, &QPushButton::clicked, this, &OracleUserSpecifiedConnectionStringWindowController::onCancel);
    connect(m_accept, &QPushButton::clicked, this, &OracleUserSpecifiedConnectionStringWindowController::onAccept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(caption);
    layout->addWidget(m_editor, 1);
    layout->addLayout(buttons);
    setMinimumSize(402, 232);
    resize(534, 263);
}

OracleUserSpecifiedConnectionStringWindowController::~OracleUserSpecifiedConnectionStringWindowController() = default;

std::optional<OracleUserSpecifiedConnectionStringWindowController::Problem>
OracleUserSpecifiedConnectionStringWindowController::problemOfConnectionString(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const OracleConnectionDescriptor::Parts parts = OracleConnectionDescriptor::read(trimmed);
    if (!parts.host)
        return Problem{tr("Host required"), tr("A host must be specified in the connection string.")};
    if (!parts.SID && !parts.serviceName)
        return Problem{tr("Service name or SID required"), tr("SERVICE_NAME or SID must be specified in the connection string.")};
    if (trimmed.count(u'(') != trimmed.count(u')'))
        return Problem{tr("Connection string invalid"),
                       tr("The connection string is invalid. Number of open brackets does not match number of closing brackets.")};
    return std::nullopt;
}

bool OracleUserSpecifiedConnectionStringWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The editor would take Return as a line break and Escape as nothing.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                onAccept();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                onCancel();
                return true;
            }
        }
    }
    return QBWindowController::eventFilter(watched, event);
}

void OracleUserSpecifiedConnectionStringWindowController::onAccept()
{
    const QString text = m_editor->toPlainText();
    if (const std::optional<Problem> problem = problemOfConnectionString(text)) {
        QBAlert alert;
        alert.messageText = problem->title;
        alert.informativeText = problem->message;
        alert.buttons = {tr("OK")};
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        return;
    }
    onAcceptWithConnectionString(text);
}

void OracleUserSpecifiedConnectionStringWindowController::onAcceptWithConnectionString(const QString& text)
{
    m_userSpecifiedConnectionString = text;
    endSheetWithReturnCode(QBModalResponseOK);
}

void OracleUserSpecifiedConnectionStringWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void OracleUserSpecifiedConnectionStringWindowController::onClear()
{
    m_editor->clear();
}
