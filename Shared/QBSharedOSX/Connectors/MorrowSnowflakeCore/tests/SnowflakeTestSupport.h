#pragma once

#include <QBCore/Platform/QBError.h>

#include <Snowflake/FakeSnowflakeServer.h>

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QStringList>

#include <memory>
#include <mutex>

class FakeSnowflakeServer;
class SnowflakeClient;
class SnowflakeDatabaseConnectionDetails;

namespace SnowflakeTest {

// The test program's one fake service, started on first use; the library
// trusts its CA and resolves its account host to it.
FakeSnowflakeServer& server();
// Details for the fake's test account.
std::shared_ptr<SnowflakeDatabaseConnectionDetails> details();
std::shared_ptr<SnowflakeClient> connectedClient(QBError* error = nullptr);

// The text of a named catalogue query as the details give it.
QString namedQuery(const QString& title);

// Answers for exact statement texts while it lives (others get the fake's
// defaults), and the statements asked that it knew or that were not the
// client's own session set-up.
class ScriptedAnswers {
public:
    using Answer = FakeSnowflakeServer::Answer;
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    void add(const QString& sql, const Answer& answer);
    // Every statement sent since it was made, but the session's own ones.
    QStringList statements() const;

    // Text columns of these names with these rows (null for a null cell).
    static Answer rows(const QStringList& columns, const QList<QJsonArray>& rows);
    // A DML answer: one count column holding the count.
    static Answer changed(qint64 count);
    static Answer failure(const QString& message);

private:
    struct State {
        std::mutex mutex;
        QHash<QString, Answer> answers;
    };
    std::shared_ptr<State> m_state;
    qsizetype m_firstStatement = 0;
};

} // namespace SnowflakeTest
