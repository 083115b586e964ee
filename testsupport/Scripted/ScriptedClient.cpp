#include "ScriptedClient.h"

#include "ScriptedResultSet.h"

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>

#include <QColor>
#include <QTextCharFormat>
#include <QThread>

namespace {

// One statement of the script language (see ScriptedClient.h).
struct ScriptedStatement {
    enum Kind { Rows, Fail, Lose, Ok };
    Kind kind = Ok;
    ScriptedResultSet::Script script;
    QString failure;
};

ScriptedStatement parseStatement(const QString& sql)
{
    ScriptedStatement statement;
    const QStringList words = sql.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toUpper();
    const auto number = [&](qsizetype index) { return words.value(index).toLongLong(); };
    if (verb == QLatin1String("ROWS")) {
        statement.kind = ScriptedStatement::Rows;
        statement.script.rows = number(1);
        for (qsizetype index = 2; index < words.size(); ++index) {
            const QString word = words.at(index).toUpper();
            if (word == QLatin1String("SLOW")) {
                statement.script.rowDelayMilliseconds = int(number(++index));
            } else if (word == QLatin1String("FAIL") && words.value(index + 1).toUpper() == QLatin1String("AFTER")) {
                statement.script.failAfter = number(index + 2);
                statement.script.failure = words.mid(index + 3).join(QLatin1Char(' '));
                break;
            }
        }
    } else if (verb == QLatin1String("FAIL")) {
        statement.kind = ScriptedStatement::Fail;
        statement.failure = words.mid(1).join(QLatin1Char(' '));
    } else if (verb == QLatin1String("LOSE")) {
        statement.kind = ScriptedStatement::Lose;
    } else {
        statement.script.affectedRows = verb == QLatin1String("OK") ? number(1) : 0;
    }
    return statement;
}

QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

QString completionMessage(const QBDatabaseResultSet& set, MorrowDatabaseResultSet& cursor)
{
    QString message = QStringLiteral("Statement completed successfully.");
    if (!set.columnNames().isEmpty()) {
        const auto rows = qint64(set.numberOfRows());
        message += QStringLiteral(" (%1 result%2).").arg(rows).arg(plural(rows));
    } else if (cursor.numberOfAffectedRows() >= 0) {
        const qint64 affected = cursor.numberOfAffectedRows();
        message += QStringLiteral(" (%1 row%2 affected).").arg(affected).arg(plural(affected));
    }
    return message;
}

QTextCharFormat errorFormat()
{
    QTextCharFormat format;
    format.setForeground(QColor(Qt::red));
    return format;
}

} // namespace

ScriptedDBC::ScriptedDBC(std::shared_ptr<ScriptedServer> server) : m_server(std::move(server)) {}

std::shared_ptr<ScriptedDBC> ScriptedDBC::make(const QString& connectionId, std::shared_ptr<ScriptedServer> server)
{
    auto dbc = std::make_shared<ScriptedDBC>(std::move(server));
    dbc->setConnectionId(connectionId);
    dbc->setHost(QStringLiteral("dbhost"));
    dbc->setUsername(QStringLiteral("alice"));
    dbc->setDatabase(QStringLiteral("sales"));
    return dbc;
}

std::shared_ptr<MorrowDatabaseClient> ScriptedDBC::createNewClient()
{
    return std::make_shared<ScriptedClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()));
}

std::shared_ptr<MorrowDBC> ScriptedDBC::copyWithZone() const
{
    auto copy = std::make_shared<ScriptedDBC>(m_server);
    copyBaseFieldsTo(*copy);
    copy->sharedAcrossDatabases = sharedAcrossDatabases;
    copy->scriptedDefaultPort = scriptedDefaultPort;
    return copy;
}

QString ScriptedDBC::poolIdentifier() const
{
    if (!sharedAcrossDatabases)
        return description();
    return QStringLiteral("Scripted ") + connectionId() + QLatin1Char(' ') + username() + QLatin1Char('@') + host();
}

MorrowDatabaseClientClass ScriptedDBC::databaseClientClass() const
{
    auto clientClass = MorrowDatabaseClientClass::base();
    clientClass.className = QStringLiteral("ScriptedClient");
    return clientClass;
}

ScriptedClient::ScriptedClient(const std::shared_ptr<ScriptedDBC>& dbc)
    : MorrowDatabaseClient(dbc), m_server(dbc->server())
{
}

ScriptedClient::~ScriptedClient() = default;

bool ScriptedClient::connect(QBError* error)
{
    return connect(error, nullptr);
}

bool ScriptedClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    ++m_server->connects;
    if (dbc()->sshTunnelModel()) {
        QBError tunnelError;
        m_tunnel = initializeSSH(sshDelegate, true, &tunnelError);
        if (!m_tunnel || !tunnelError.isNull()) {
            QBSetError(error, tunnelError);
            return false;
        }
    }
    if (m_server->failingConnects.load() > 0) {
        --m_server->failingConnects;
        QBSetError(error, scriptedError(m_server->connectFailure));
        return false;
    }
    m_connected.store(true);
    return true;
}

QString ScriptedClient::lostConnectionMessage()
{
    return QStringLiteral("server closed the connection unexpectedly");
}

void ScriptedClient::disconnect()
{
    ++m_server->disconnects;
    m_connected.store(false);
}

std::optional<QList<MorrowDatabaseEntry>> ScriptedClient::listDatabases(QBError*)
{
    return QList<MorrowDatabaseEntry>{{true, false, QStringLiteral("sales")}};
}

void ScriptedClient::prepareForQueryExecution(const MorrowQueryExecutionSettings& settings, QBError* error)
{
    {
        std::lock_guard lock(m_server->mutex);
        m_server->preparedSettings << settings;
    }
    if (m_server->failingPreparations.load() > 0) {
        --m_server->failingPreparations;
        QBSetError(error, scriptedError(QStringLiteral("Session could not be prepared")));
    }
}

void ScriptedClient::prepareForPool(const std::shared_ptr<MorrowDBC>&, bool)
{
    ++m_server->prepareForPoolCalls;
    m_cancelled->store(false);
}

bool ScriptedClient::cancelCurrentQuery(QBError* error)
{
    m_cancelled->store(true);
    if (!m_server->cancelFailure.isEmpty())
        QBSetError(error, scriptedError(m_server->cancelFailure));
    return m_server->cancelSucceeds.load();
}

std::shared_ptr<DatabaseResultSet> ScriptedClient::run(const QString& sql, QBError* error)
{
    ++m_server->statementsRun;
    if (!m_connected.load()) {
        QBSetError(error, scriptedError(lostConnectionMessage()));
        return nullptr;
    }
    const ScriptedStatement statement = parseStatement(sql);
    switch (statement.kind) {
    case ScriptedStatement::Fail:
        QBSetError(error, scriptedError(statement.failure));
        return nullptr;
    case ScriptedStatement::Lose:
        loseConnection();
        QBSetError(error, scriptedError(lostConnectionMessage()));
        return nullptr;
    case ScriptedStatement::Rows:
    case ScriptedStatement::Ok:
        break;
    }
    return std::make_shared<ScriptedResultSet>(statement.script, m_cancelled);
}

std::shared_ptr<DatabaseResultSet> ScriptedClient::executeQuery(const QString& sql, QBError* error)
{
    return run(sql, error);
}

bool ScriptedClient::executeNonQuery(const QString& sql, QBError* error)
{
    const auto cursor = run(sql, error);
    if (!cursor)
        return false;
    QBError readError;
    while (cursor->next(&readError)) {
    }
    QBSetError(error, readError);
    return readError.isNull();
}

bool ScriptedClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                         std::shared_ptr<QBDatabaseResultSetHelper>& resultSet,
                                         const std::function<void()>& block,
                                         const std::function<void()>& newResultsBlock,
                                         const std::function<void()>& newMessagesBlock, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const MorrowResultSetFiller filler(resultSet, m_server->fillRule, {block, newResultsBlock, newMessagesBlock},
                                       [this] { return hasBeenCancelled(); });
    for (const auto& statement : queryDetails) {
        if (hasBeenCancelled())
            break;
        QBError failure;
        std::shared_ptr<QBDatabaseResultSet> lastSet;
        Outcome outcome = Outcome::Failed;
        if (const auto cursor = run(statement->targetQuery(), &failure))
            outcome = filler.fillStatement(*cursor, *statement, &completionMessage, &failure, nullptr, &lastSet);
        else
            lastSet = filler.createResultSet(*statement);
        statement->setHasQueryExecutedSuccessfully(outcome == Outcome::Completed);
        if (outcome == Outcome::Failed) {
            QBSetError(error, failure);
            filler.addMessage(*lastSet, failure.localizedDescription(), errorFormat());
            lastSet->setFinished(true);
        }
        filler.statementCompleted();
        if (outcome != Outcome::Completed)
            break;
    }
    return true;
}

QBError scriptedError(const QString& description)
{
    return QBError::withDescription(QStringLiteral("com.morrow.bench.scripted"), 7, description);
}

void runOnWorker(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}
