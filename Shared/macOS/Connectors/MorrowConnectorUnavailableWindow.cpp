/*
 * Builds a dialog that shows a connector's title and why its libraries did not load, with Close as
 * its one button. MorrowLazyConnectionRegistration creates it in place of the connector's own
 * connection window when load() answers null.
 */
#include "MorrowConnectorUnavailableWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MorrowConnectorUnavailableWindow::MorrowConnectorUnavailableWindow(const QString& connectorTitle, const QString& reason,
                                                                   QWidget* parent)
    : ConnectionWindowController(parent)
{
    setWindowTitle(connectorTitle);
    auto* layout = new QVBoxLayout(this);
    // Both texts go into one arg() call, so a "%1" or "%2" inside the loader's reason is not taken
    // for a placeholder.
    m_message = new QLabel(tr("The %1 connector could not be loaded, so its connections cannot be opened or edited.\n\n%2")
                               .arg(connectorTitle, reason),
                           this);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it as rejected, and the sheet ends as
    // cancelled.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { endSheetWithReturnCode(QBModalResponseCancel); });
    layout->addWidget(buttons);
}

QString MorrowConnectorUnavailableWindow::message() const
{
    return m_message->text();
}

#include "moc_MorrowConnectorUnavailableWindow.cpp"
