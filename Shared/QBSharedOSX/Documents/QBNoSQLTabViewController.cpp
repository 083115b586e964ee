/*
 * Turns a tab's connection and collection filter into one line of label text. setDbc and setFilter
 * store their value first and then rebuild the text from the current state, so they can come in
 * either order, and before loadView has made the label. A run only logs and emits
 * executeRequested; the work is left to whoever is connected.
 */
#include "QBNoSQLTabViewController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QLabel>
#include <QVBoxLayout>

QBNoSQLTabViewController::QBNoSQLTabViewController(QWidget* parent)
    : TabViewController(parent)
{
}

QBNoSQLTabViewController::~QBNoSQLTabViewController() = default;

void QBNoSQLTabViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    m_serverLabel = new QLabel(this);
    m_serverLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_serverLabel);
    layout->addStretch(1);
    updateServerDatabaseDisplay();
}

void QBNoSQLTabViewController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    TabViewController::setDbc(dbc);
    updateServerDatabaseDisplay();
}

void QBNoSQLTabViewController::setFilter(const QBNoSQLFilter& filter, bool execute)
{
    m_filter = filter;
    // last() needs a non-empty list, so an empty path selects no collection; a path of "shop",
    // "orders" selects "orders".
    m_selectedCollection = filter.collectionPath().isEmpty() ? QString() : filter.collectionPath().last();
    updateServerDatabaseDisplay();
    if (execute)
        onExecute(QVariant());
}

QString QBNoSQLTabViewController::serverDatabaseDisplay() const
{
    QStringList parts;
    if (dbc()) {
        parts.append(dbc()->alias().isEmpty() ? dbc()->host() : dbc()->alias());
        if (!dbc()->database().isEmpty())
            parts.append(dbc()->database());
    }
    if (!m_selectedCollection.isEmpty())
        parts.append(m_selectedCollection);
    // With neither alias nor host the first part is empty; dropping it avoids a leading dash.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" — "));
}

void QBNoSQLTabViewController::onExecute(const QVariant&)
{
    QBLog(
        QStringLiteral("NoSQL tab run requested for collection %1").arg(m_selectedCollection));
    Q_EMIT executeRequested();
}

void QBNoSQLTabViewController::updateServerDatabaseDisplay()
{
    if (m_serverLabel)
        m_serverLabel->setText(serverDatabaseDisplay());
}

#include "moc_QBNoSQLTabViewController.cpp"
