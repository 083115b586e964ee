#include "QBConfirmActionByNameWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBConfirmActionByNameWindowController::QBConfirmActionByNameWindowController(const QString& titleString,
                                                                             const QString& confirmationString,
                                                                             QWidget* parent)
    : QBWindowController(parent)
    , m_titleString(titleString)
    , m_confirmationString(confirmationString)
    , m_confirmDisplayTextField(new QLabel(this))
    , m_confirmTextField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_continueButton(new QPushButton(tr("Continue"), this))
{
    setWindowTitle(tr("Confirm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    m_confirmDisplayTextField->setWordWrap(true);
    m_confirmDisplayTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_confirmDisplayTextField->setTextFormat(Qt::PlainText);
    m_confirmDisplayTextField->setMinimumWidth(380);
    layout->addWidget(m_confirmDisplayTextField);
    layout->addWidget(m_confirmTextField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_continueButton);
    layout->addLayout(buttons);
    m_cancelButton->setAutoDefault(false);
    m_continueButton->setDefault(true);
    connect(m_confirmTextField, &QLineEdit::textChanged, this, &QBConfirmActionByNameWindowController::controlTextDidChange);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBConfirmActionByNameWindowController::onCancel);
    connect(m_continueButton, &QPushButton::clicked, this, &QBConfirmActionByNameWindowController::onAccept);
    windowDidLoad();
    resize(sizeHint());
}

QBConfirmActionByNameWindowController::~QBConfirmActionByNameWindowController() = default;

void QBConfirmActionByNameWindowController::windowDidLoad()
{
    m_confirmTextField->setPlaceholderText(m_confirmationString);
    if (!m_titleString.isEmpty())
        m_confirmDisplayTextField->setText(m_titleString);
    controlTextDidChange();
}

void QBConfirmActionByNameWindowController::controlTextDidChange()
{
    const QString typed = m_confirmTextField->text();
    // Exact: a case difference or a stray blank is a different name.
    m_continueButton->setEnabled(!typed.isEmpty() && typed == m_confirmationString);
}

void QBConfirmActionByNameWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBConfirmActionByNameWindowController::onAccept()
{
    // Return in the field presses the default button even while it is disabled.
    if (!m_continueButton->isEnabled())
        return;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_QBConfirmActionByNameWindowController.cpp"
