#include "Sheets/MorrowRenameTableView.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

MorrowRenameTableViewDelegate::~MorrowRenameTableViewDelegate() = default;

bool MorrowRenameTableView::isWordName(const QString& name, const QString& extraCharacters)
{
    if (name.isEmpty())
        return false;
    const QList<uint> extra = extraCharacters.toUcs4();
    for (const char32_t code : name.toUcs4()) {
        if (!QChar::isLetterOrNumber(code) && !QChar::isMark(code) && !extra.contains(uint(code)))
            return false;
    }
    return true;
}

MorrowRenameTableView::MorrowRenameTableView(const QString& tableName, NameRule isValidName,
                                             MorrowRenameTableViewDelegate* viewDelegate, QWidget* parent, const QString& prompt,
                                             const QString& invalidNameMessage)
    : QWidget(parent)
    , m_isValidName(std::move(isValidName))
    , m_displayText(prompt.isEmpty() ? QStringLiteral("Enter new table name:") : prompt)
    , m_invalidNameMessage(invalidNameMessage.isEmpty() ? QStringLiteral("The specified table name is invalid.") : invalidNameMessage)
    , m_viewDelegate(viewDelegate)
    , m_promptLabel(new QLabel(m_displayText, this))
    , m_nameField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
{
    auto* layout = new QVBoxLayout(this);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(8);
    layout->addWidget(m_promptLabel);
    m_nameField->setText(tableName);
    m_nameField->setMinimumWidth(360);
    layout->addWidget(m_nameField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Return belongs to the form, so it accepts exactly once wherever the focus is.
    for (QPushButton* button : {m_cancelButton, m_acceptButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowRenameTableView::cancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowRenameTableView::accept);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &MorrowRenameTableView::cancel);
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &MorrowRenameTableView::accept);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &MorrowRenameTableView::accept);
    for (QShortcut* shortcut : {escape, returnKey, enterKey})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_nameField->setFocus();
    m_nameField->selectAll();
}

MorrowRenameTableView::~MorrowRenameTableView() = default;

QString MorrowRenameTableView::tableName() const
{
    return m_nameField->text();
}

void MorrowRenameTableView::setTableName(const QString& tableName)
{
    m_nameField->setText(tableName);
}

void MorrowRenameTableView::cancel()
{
    if (m_viewDelegate)
        m_viewDelegate->onCancel();
}

void MorrowRenameTableView::accept()
{
    // A second Return while the alert is up is not a second answer.
    if (m_errorMessage)
        return;
    const QString trimmed = m_nameField->text().trimmed();
    // An empty name may pass an engine's character check but can only fail on the server.
    if (trimmed.isEmpty() || (m_isValidName && !m_isValidName(trimmed))) {
        m_errorMessage = m_invalidNameMessage;
        showErrorAlert();
        return;
    }
    if (m_viewDelegate)
        m_viewDelegate->onAcceptWithTableName(trimmed);
}

void MorrowRenameTableView::showErrorAlert()
{
    QBAlert alert;
    alert.messageText = QStringLiteral("Error");
    alert.informativeText = *m_errorMessage;
    alert.buttons = {QStringLiteral("OK")};
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    QPointer<MorrowRenameTableView> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int) {
        if (!self)
            return;
        self->m_errorMessage.reset();
        self->m_nameField->setFocus();
    });
}

#include "moc_MorrowRenameTableView.cpp"
