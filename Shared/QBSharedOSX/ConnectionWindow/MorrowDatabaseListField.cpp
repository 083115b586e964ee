/*
 * A click on the arrow in the database field either shows the names already held or starts a
 * fetch. The fetch checks the login on the calling thread, connects and lists through a new client
 * on a global queue, then returns to the main thread, where it fills the model or shows the
 * warning sign. The string list model is the single store of names: the completer reads it,
 * items() answers from it and edits to the clearing fields empty it. The form must already have
 * its database line edit when this object is built.
 */
#include "ConnectionWindow/MorrowDatabaseListField.h"

#include "ConnectionWindow/MorrowServerConnectionForm.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QCompleter>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>
#include <QStyle>

MorrowDatabaseListField::MorrowDatabaseListField(MorrowServerConnectionForm* form, Lister lister, bool needsPassword,
                                                 const QStringList& clearingKeys)
    : QObject(form)
    , m_form(form)
    , m_lister(std::move(lister))
    , m_needsPassword(needsPassword)
{
    QLineEdit* database = form->lineEdit(MorrowConnectionFieldKey::database);
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    // The pop-up offers all names whatever is typed in the field, since the mode does not filter
    // by prefix.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    database->setCompleter(m_completer);
    QAction* list = database->addAction(form->style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    list->setToolTip(tr("Databases on the server"));
    connect(list, &QAction::triggered, this, &MorrowDatabaseListField::onPopUp);
    m_warning = database->addAction(form->style()->standardIcon(QStyle::SP_MessageBoxWarning), QLineEdit::TrailingPosition);
    m_warning->setVisible(false);
    // The list belongs to the server and login it was fetched with.
    for (const QString& key : clearingKeys) {
        // A key the form has no line edit for is skipped. The model is the connection's context,
        // so the connection ends with the model that the lambda writes to.
        if (QLineEdit* edit = form->lineEdit(key))
            connect(edit, &QLineEdit::textChanged, m_model, [model = m_model] { model->setStringList({}); });
    }
}

MorrowDatabaseListField::~MorrowDatabaseListField() = default;

QStringList MorrowDatabaseListField::items() const
{
    return m_model->stringList();
}

void MorrowDatabaseListField::onPopUp()
{
    if (!m_model->stringList().isEmpty()) {
        show();
        return;
    }
    // Set from the first fetch on, so further clicks open no second connection while the first one
    // is running, nor after it has ended.
    if (m_requested)
        return;
    const std::shared_ptr<MorrowDBC> details = m_form->connectionDetailsForCurrentState();
    // An incomplete login returns before m_requested is set, so the click does not use up the
    // fetch. With m_needsUser off, a host and an empty user name are enough.
    if (!details || details->host().isEmpty() || (m_needsUser && details->username().isEmpty())
        || (m_needsPassword && details->password().isEmpty()))
        return;
    m_requested = true;
    m_listing = true;
    m_warning->setVisible(false);
    const QPointer<QObject> context(this);
    const QString domain = m_form->fieldList().errorDomain;
    // The lister, the domain and the sort flag are copied in, so the worker reads no member of
    // this object. A setSorted call after the click does not change a running fetch.
    QBDispatch::globalQueue()->async([details, context, lister = m_lister, domain, sorted = m_sorted] {
        QStringList names;
        QBError error;
        std::shared_ptr<MorrowDatabaseClient> client = details->createNewClient();
        // No SSH delegate: an unknown or changed host key fails the listing.
        if (client && client->connect(&error))
            names = lister(*client, &error);
        else if (error.isNull())
            error = QBError::withDescription(domain, 0, QStringLiteral("The server could not be reached."));
        if (client)
            client->disconnect();
        client.reset();
        if (sorted)
            names.sort(Qt::CaseInsensitive);
        fc_executeOnMainThread(context, [context, names, error] {
            auto* self = static_cast<MorrowDatabaseListField*>(context.data());
            self->m_listing = false;
            // The error decides, not the names: whatever the lister returned together with an
            // error is dropped.
            if (!error.isNull()) {
                QBLog(QStringLiteral("Setting tooltip to be: %1").arg(error.localizedDescription()));
                self->showWarning(error.localizedDescription());
                return;
            }
            self->m_model->setStringList(names);
            self->show();
        });
    });
}

void MorrowDatabaseListField::showWarning(const QString& text)
{
    m_warning->setToolTip(text);
    m_warning->setVisible(true);
}

void MorrowDatabaseListField::show()
{
    QLineEdit* database = m_form->lineEdit(MorrowConnectionFieldKey::database);
    // The form may have been hidden while the fetch ran. The names stay in the model, and the next
    // click shows them without a connection.
    if (!database->isVisible())
        return;
    m_completer->setCompletionPrefix(QString());
    m_completer->complete();
}

#include "moc_MorrowDatabaseListField.cpp"
