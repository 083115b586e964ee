/*
 * Shows a one-field form for a table's new name and reports the answer to a delegate. Buttons and
 * keys end in the same two slots, cancel and accept; accept trims the name and either passes it on
 * or raises an alert. m_errorMessage holds the alert's text and also marks it as open, which
 * blocks accept until the alert is answered. The view never closes itself or renames anything:
 * that is left to the delegate.
 */
#include "Operations/SQLiteRenameTableView.h"

#include "Operations/SQLiteRenameTableViewDelegate.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

SQLiteRenameTableViewDelegate::~SQLiteRenameTableViewDelegate() = default;

SQLiteRenameTableView::SQLiteRenameTableView(const QString& tableName, const QString& displayText,
                                             SQLiteRenameTableViewDelegate* viewDelegate, QWidget* parent)
    : QWidget(parent)
    , m_displayText(displayText)
    , m_viewDelegate(viewDelegate)
    , m_promptLabel(new QLabel(displayText, this))
    , m_nameField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
{
    auto* layout = new QVBoxLayout(this);
    // The platform's default margins, 8 points between the rows.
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
    // A taller window keeps the form at the top.
    layout->addStretch(1);

    // Return belongs to the form, not to a default button, so it accepts
    // exactly once wherever the focus is.
    for (QPushButton* button : {m_cancelButton, m_acceptButton}) {
        // A push button inside a dialog is auto-default unless told otherwise, and would then take
        // Return alongside the shortcut below.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &SQLiteRenameTableView::cancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &SQLiteRenameTableView::accept);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &SQLiteRenameTableView::cancel);
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &SQLiteRenameTableView::accept);
    // Qt reports the keypad's Enter as a key of its own, so it needs its own shortcut.
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &SQLiteRenameTableView::accept);
    // The keys act only while the focus is in this view or a child of it, so other controls in the
    // same window keep their Return and Escape.
    for (QShortcut* shortcut : {escape, returnKey, enterKey})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_nameField->setFocus();
    // The old name is selected, so typing replaces it at once.
    m_nameField->selectAll();
}

SQLiteRenameTableView::~SQLiteRenameTableView() = default;

// The text as typed, spaces included; only the name handed to the delegate is trimmed.
QString SQLiteRenameTableView::tableName() const
{
    return m_nameField->text();
}

void SQLiteRenameTableView::setTableName(const QString& tableName)
{
    m_nameField->setText(tableName);
}

void SQLiteRenameTableView::cancel()
{
    // With no delegate the answer is dropped without notice.
    if (m_viewDelegate)
        m_viewDelegate->onCancel();
}

void SQLiteRenameTableView::accept()
{
    // A second Return while the alert is up is not a second answer.
    if (m_errorMessage)
        return;
    // "  orders " is passed on as "orders", and a name of spaces alone is refused. A name left
    // unchanged is still passed on, so the delegate has to expect it.
    const QString trimmed = m_nameField->text().trimmed();
    if (trimmed.isEmpty()) {
        // Set before the alert opens, because showErrorAlert reads the text from here.
        m_errorMessage = QStringLiteral("The specified name is invalid.");
        showErrorAlert();
        return;
    }
    if (m_viewDelegate)
        m_viewDelegate->onAcceptWithTableName(trimmed);
}

void SQLiteRenameTableView::showErrorAlert()
{
    QBAlert alert;
    alert.messageText = QStringLiteral("Error");
    alert.informativeText = *m_errorMessage;
    alert.buttons = {QStringLiteral("OK")};
    // An index into the buttons: OK is the only one, so dismissing the alert counts as OK.
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    QPointer<SQLiteRenameTableView> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int) {
        if (!self)
            return;
        // Clearing the message lets accept work again; without it, every later Return would be
        // ignored.
        self->m_errorMessage.reset();
        self->m_nameField->setFocus();
    });
}

#include "moc_SQLiteRenameTableView.cpp"
