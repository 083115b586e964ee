/*
 * Builds the connection string sheet and decides how it ends. The editor holds the working text,
 * while m_connectionString holds the accepted one and is overwritten only when the text passes the
 * check. Buttons and the keys caught in the editor lead to the same accept and cancel handlers,
 * which end the sheet with a return code.
 */
#include "ConnectionWindow/MorrowConnectionStringWindowController.h"

#include "Dialogs/QBDialogProvider.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

MorrowConnectionStringWindowController::MorrowConnectionStringWindowController(const QString& connectionString,
                                                                               const QString& placeholder, QWidget* parent)
    : QBWindowController(parent)
    , m_connectionString(connectionString)
{
    setWindowTitle(tr("Connection String"));
    setSizeGripEnabled(true);
    auto* caption = new QLabel(tr("Connection string:"), this);
    QFont bold = caption->font();
    bold.setBold(true);
    // The caption is 15 percent smaller than the normal font: 10 points become 8.5.
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    caption->setFont(bold);
    caption->setForegroundRole(QPalette::PlaceholderText);
    m_editor = new QPlainTextEdit(connectionString, this);
    m_editor->setObjectName(QStringLiteral("connectionStringEditor"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setPlaceholderText(placeholder);
    // Key presses go to the focused editor first, so the sheet has to filter them there to see
    // Return and Escape.
    m_editor->installEventFilter(this);
    m_clear = new QPushButton(tr("Clear"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_accept = new QPushButton(tr("Accept"), this);
    // With auto default on, a focused button would take over as the default; turning it off keeps
    // Accept in that role.
    for (QPushButton* button : {m_clear, m_cancel, m_accept})
        button->setAutoDefault(false);
    m_accept->setDefault(true);
    connect(m_clear, &QPushButton::clicked, this, &MorrowConnectionStringWindowController::onClear);
    connect(m_cancel, &QPushButton::clicked, this, &MorrowConnectionStringWindowController::onCancel);
    connect(m_accept, &QPushButton::clicked, this, &MorrowConnectionStringWindowController::onAccept);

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

MorrowConnectionStringWindowController::~MorrowConnectionStringWindowController() = default;

// The base check accepts every text, an empty one included. A subclass overrides it to refuse a
// text, and the returned title and message go into the alert.
std::optional<MorrowConnectionStringWindowController::Problem>
MorrowConnectionStringWindowController::problemOfConnectionString(const QString&) const
{
    return std::nullopt;
}

bool MorrowConnectionStringWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The editor would take Return as a line break and Escape as nothing.
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries the keypad modifier, so it has to be allowed as well.
        // Shift+Return fails this test and reaches the editor, which can still break the line.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                onAccept();
                // Returning true ends the event here, so the editor does not also insert a line
                // break.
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

void MorrowConnectionStringWindowController::onAccept()
{
    const QString text = m_editor->toPlainText();
    if (const std::optional<Problem> problem = problemOfConnectionString(text)) {
        // The sheet stays with the text as typed.
        QBAlert alert;
        alert.messageText = problem->title;
        alert.informativeText = problem->message;
        alert.buttons = {tr("OK")};
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        // Leaving here keeps m_connectionString at its former value and the sheet open for another
        // try.
        return;
    }
    onAcceptWithConnectionString(text);
}

// Skips the check, which onAccept has already made; a direct caller has to make its own. The text
// is stored before the sheet ends, so code that runs on its end reads the new value.
void MorrowConnectionStringWindowController::onAcceptWithConnectionString(const QString& text)
{
    m_connectionString = text;
    endSheetWithReturnCode(QBModalResponseOK);
}

// The edited text is dropped and m_connectionString keeps what it held before.
void MorrowConnectionStringWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Empties the editor only; the stored string changes once the empty text is accepted.
void MorrowConnectionStringWindowController::onClear()
{
    m_editor->clear();
}

#include "moc_MorrowConnectionStringWindowController.cpp"
