/*
 * Builds agent job entries either from an id and a name or from saved tree state, and gives them a
 * menu whose two actions pass the entry itself to MSSQLDatabaseTreeContextHelper.
 */
#include "Tree/MSSQLDatabaseTreeEntryAgentJob.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>
#include <QVariant>

std::shared_ptr<MSSQLDatabaseTreeEntryAgentJob> MSSQLDatabaseTreeEntryAgentJob::create(const QVariant& jobId, const QString& jobName)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryAgentJob>();
    made->m_jobId = jobId;
    made->m_jobName = jobName;
    return made;
}

QIcon MSSQLDatabaseTreeEntryAgentJob::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-AgentJob"));
    // The stored procedure icon stands in when there is no job icon.
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure")) : own;
}

QMenu* MSSQLDatabaseTreeEntryAgentJob::menu(QWidget* parent)
{
    // Carrying the entry lets the helper act on the job the menu was opened for, even if another
    // is selected. shared_from_this() needs an entry already owned by a shared_ptr.
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("Start job"), &MSSQLDatabaseTreeContextHelper::startSQLAgentJob, self, made));
    made->addAction(makeMenuItem(QStringLiteral("Stop job"), &MSSQLDatabaseTreeContextHelper::stopSQLAgentJob, self, made));
    // Has to follow the additions, as it works on the items present in the menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryAgentJob::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Comes back as a string, whatever type create() was given. The keys must match
    // dictionaryRepresentation().
    m_jobId = dictionary.value(QStringLiteral("jobId"));
    m_jobName = dictionary.value(QStringLiteral("jobName")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryAgentJob::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The identifier as text: the tree state is written as JSON.
    dictionary.insert(QStringLiteral("jobId"), m_jobId.toString());
    dictionary.insert(QStringLiteral("jobName"), m_jobName);
    return dictionary;
}
