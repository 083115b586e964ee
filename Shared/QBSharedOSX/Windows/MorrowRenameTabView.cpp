/*
 * A small form that edits a tab title and reports the outcome to its delegate. m_tabTitle follows
 * the field as the user types, and accept() reads that copy, not the field. An empty title brings
 * up an alert and leaves the form open; any other goes to the delegate.
 */
#include "MorrowRenameTabView.h"

#include "Windows/MorrowRenameTabViewDelegate.h"
#include "Dialogs/QBDialogProvider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

MorrowRenameTabViewDelegate::~MorrowRenameTabViewDelegate() = default;

MorrowRenameTabView::MorrowRenameTabView(const QString& tabTitle, QObject* viewDelegate, QWidget* parent)
    : QWidget(parent)
    , m_tabTitle(tabTitle)
    , m_viewDelegate(viewDelegate)
    , m_titleField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_acceptButton(new QPushButton(tr("Accept"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(new QLabel(tr("Tab title:"), this));
    m_titleField->setText(tabTitle);
    m_titleField->setPlaceholderText(QString());
    m_titleField->setMinimumWidth(300);
    layout->addWidget(m_titleField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);

    // The keys belong to the form, not to a dialog's default button, so
    // Return accepts exactly once wherever the focus is.
    for (QPushButton* button : {m_cancelButton, m_acceptButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // textEdited is emitted for the user's edits but not for setText(), so code that changes the
    // title has to set m_tabTitle itself, as setTabTitle() does.
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString& text) { m_tabTitle = text; });
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowRenameTabView::cancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowRenameTabView::accept);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &MorrowRenameTabView::cancel);
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &MorrowRenameTabView::accept);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &MorrowRenameTabView::accept);
    for (QShortcut* shortcut : {escape, returnKey, enterKey})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_titleField->setFocus();
}

MorrowRenameTabView::~MorrowRenameTabView() = default;

QString MorrowRenameTabView::tabTitle() const
{
    return m_tabTitle;
}

void MorrowRenameTabView::setTabTitle(const QString& tabTitle)
{
    m_tabTitle = tabTitle;
    m_titleField->setText(tabTitle);
}

void MorrowRenameTabView::cancel()
{
    // The delegate is held as a QObject, so the interface is looked up at run time. With a null
    // delegate, or one that does not implement it, the call does nothing.
    if (auto* delegate = dynamic_cast<MorrowRenameTabViewDelegate*>(m_viewDelegate.data()))
        delegate->onCancel();
}

void MorrowRenameTabView::accept()
{
    if (m_tabTitle.isEmpty()) {
        // Has to be set before showErrorAlert(), which dereferences it without a test.
        m_errorMessage = QStringLiteral("A tab title is required. Please enter a title.");
        showErrorAlert();
        return;
    }
    if (auto* delegate = dynamic_cast<MorrowRenameTabViewDelegate*>(m_viewDelegate.data()))
        delegate->onAcceptWithTabTitle(m_tabTitle);
}

void MorrowRenameTabView::showErrorAlert()
{
    QBAlert alert;
    alert.messageText = QStringLiteral("You must specify a tab title");
    alert.informativeText = *m_errorMessage;
    alert.buttons = {QStringLiteral("OK")};
    alert.cancelButton = 0;
    alert.style = QBAlert::Style::Warning;
    // The answer can come after the form has been deleted, so the callback holds a weak pointer
    // and checks it before touching any member.
    QPointer<MorrowRenameTabView> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int) {
        if (!self)
            return;
        // Dismissed: the form is editable again.
        self->m_errorMessage.reset();
        self->m_titleField->setFocus();
    });
}

#include "moc_MorrowRenameTabView.cpp"
