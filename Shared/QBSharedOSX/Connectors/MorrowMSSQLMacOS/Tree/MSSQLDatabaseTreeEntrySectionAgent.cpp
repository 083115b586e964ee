#include "Tree/MSSQLDatabaseTreeEntrySectionAgent.h"

#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>

#include <QMenu>

// The Agent folder.

bool MSSQLDatabaseTreeEntrySectionAgent::loadEntriesAsync(bool)
{
    if (childTreeEntries() && !childTreeEntries()->isEmpty())
        return false;
    auto jobs = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionAgentJobs>();
    MSSQLDatabaseTree::adopt(jobs, shared_from_this());
    setChildTreeEntries(QBDatabaseTreeEntryList{jobs});
    return false;
}

// Its jobs.

bool MSSQLDatabaseTreeEntrySectionAgentJobs::loadEntriesAsync(bool force)
{
    if (childTreeEntries() && !force)
        return false;
    // A refresh shows no stale jobs while the list loads again.
    if (force && !isLoadingAsync())
        setChildTreeEntries(QBDatabaseTreeEntryList());
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), true, &MSSQLDatabaseTreeEntrySectionAgentJobs::loadJobs,
                                           QBDatabaseTreeLoading::errorWhenListEmpty);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionAgentJobs::loadJobs(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_AgentJobs"), {}, QStringLiteral("loadJobs:error:"), QStringLiteral("mssqsql.databaseTree.loadJobs"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            return MSSQLDatabaseTreeEntryAgentJob::create(row.objectForColumnIndex(0), MSSQLScript::text(row, 1));
        },
        error);
}

QMenu* MSSQLDatabaseTreeEntrySectionAgentJobs::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("New job"), "SQLAgentCreateJob", QVariant::fromValue(shared_from_this()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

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
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure")) : own;
}

QMenu* MSSQLDatabaseTreeEntryAgentJob::menu(QWidget* parent)
{
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("Start job"), "startSQLAgentJob", self, made));
    made->addAction(makeMenuItem(QStringLiteral("Stop job"), "stopSQLAgentJob", self, made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryAgentJob::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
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

// Federations of an Azure database.

bool MSSQLDatabaseTreeEntrySectionFederations::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionFederations::loadFederations,
                                           QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionFederations::loadFederations(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_Federations"), {}, QStringLiteral("loadFederations:error:"),
        QStringLiteral("mssqsql.databaseTree.loadFederations"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryFederation>();
            made->setDisplayName(MSSQLScript::text(row, 1));
            made->distributionName = MSSQLScript::text(row, 2);
            made->distributionDataType = MSSQLScript::text(row, 3);
            made->distributionType = MSSQLScript::text(row, 4);
            return made;
        },
        error);
}

QMenu* MSSQLDatabaseTreeEntrySectionFederations::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

QIcon MSSQLDatabaseTreeEntryFederation::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

QMenu* MSSQLDatabaseTreeEntryFederation::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("Connect..."), "connectToFederatedMember", QString(), made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryFederation::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    distributionDataType = dictionary.value(QStringLiteral("distributionDataType")).toString();
    distributionName = dictionary.value(QStringLiteral("distributionName")).toString();
    distributionType = dictionary.value(QStringLiteral("distributionType")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryFederation::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("distributionDataType"), distributionDataType);
    dictionary.insert(QStringLiteral("distributionName"), distributionName);
    dictionary.insert(QStringLiteral("distributionType"), distributionType);
    return dictionary;
}
