/*
 * Builds the script text for one sequence: an optional DROP, a CREATE with its options and a
 * setval that sets its position. doExport collects the text and writes it once at the end, whether
 * or not the reads worked. Options and position come first from the rows the run's snapshot read
 * for many sequences at once; where it has none, createStatement and valueStatement query the
 * sequence themselves on a pooled client. handedOutValue and valueStatement are static and keep no
 * state, so they also work without an export object.
 */
#include "Export/PostgresExportSequenceLogic.h"

#include "Export/PostgresExportSnapshot.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QIODevice>

using Value = MorrowQueryTemplateValue;

PostgresExportSequenceLogic::PostgresExportSequenceLogic(const QStringList& sequencePath,
                                                         std::shared_ptr<MorrowExportObjectSettings> settings,
                                                         std::shared_ptr<MorrowDBC> dbc)
    : m_sequencePath(sequencePath), m_exportSettings(std::move(settings)), m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory PostgresExportSequenceLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings, const ProgressBlock&,
              const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportSequenceLogic>(path, settings, dbc);
    };
}

std::optional<QString> PostgresExportSequenceLogic::handedOutValue(const std::shared_ptr<MorrowExportObjectSettings>& settings,
                                                                   const QStringList& sequencePath)
{
    // The settings may carry no snapshot, or one of another type; the cast then gives null and the
    // function ends with nothing, which sends valueStatement to the sequence's own row.
    const auto snapshot = settings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(settings->snapshot()) : nullptr;
    const std::optional<PostgresScriptCreateTableQueryLoader::Rows> states =
        snapshot ? snapshot->tableCatalogueRows(QStringLiteral("Export_AllSequenceStates"), sequencePath) : std::nullopt;
    if (!states || states->rows.size() != 1)
        return std::nullopt;
    // Column 0 is the first one after schema and name, which tableCatalogueRows has already cut
    // off.
    const QVariant value = states->rows.first().value(0);
    bool numeric = false;
    value.toString().toLongLong(&numeric);
    // The text later stands unquoted in the setval call, so it must parse as a 64-bit integer. A
    // null, as for a sequence that has handed out nothing, is refused here too.
    if (isQBNull(value) || !numeric)
        return std::nullopt;
    return value.toString();
}

std::optional<QString> PostgresExportSequenceLogic::valueStatement(MorrowDatabaseClient& client,
                                                                   const std::shared_ptr<MorrowDBC>& dbc,
                                                                   const QStringList& sequencePath, QBError* error,
                                                                   const std::optional<QString>& handedOut)
{
    // First and last element only, so a path with elements between them still comes down to schema
    // and name.
    const QStringList path{sequencePath.value(0), sequencePath.value(sequencePath.size() - 1)};
    // With true, the value counts as used: 41 with an increment of 1 makes the copy hand out 42
    // next. The path is escaped as identifiers and then again as the inside of a string literal,
    // because setval takes the name as text.
    if (handedOut)
        return QStringLiteral("SELECT pg_catalog.setval('%1', %2, true);")
            .arg(QBEscapeSqlLiteral(PostgresScript::escaper(dbc)->escapeObjectPath(path)), *handedOut);
    // pg_sequences shows no value for a sequence not called yet: the
    // sequence's own row tells its value and whether it was handed out.
    const auto sql = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Export_SequenceState"),
                                                   {{QStringLiteral("ESCAPED_SEQUENCE_PATH"), Value::objectPath(path)}}, error);
    const auto rows = sql ? PostgresScript::run(client, *sql, error) : nullptr;
    if (!rows || !rows->next(error))
        return std::nullopt;
    const QString value = rows->stringForColumnIndex(0).value_or(QString());
    // False means the value is still to be handed out. A fresh sequence at 1 gives setval(..., 1,
    // false), and the copy's first nextval is 1; with true it would be 2 and one number would be
    // skipped.
    const bool called = rows->boolForColumn(QStringLiteral("is_called")).toBool();
    bool numeric = false;
    value.toLongLong(&numeric);
    if (!numeric) {
        QBSetError(error, QBError::withDescription(QStringLiteral("PostgresExportSequenceLogic"), 1,
                                                   QStringLiteral("The sequence %1 gave no value.").arg(path.join(u'.'))));
        return std::nullopt;
    }
    const QString escapedPath = PostgresScript::escaper(dbc)->escapeObjectPath(path);
    // The three texts go in through a single arg call, so a percent sign and digit inside a
    // sequence name are not taken for a placeholder.
    return QStringLiteral("SELECT pg_catalog.setval('%1', %2, %3);")
        .arg(QBEscapeSqlLiteral(escapedPath), value, called ? QStringLiteral("true") : QStringLiteral("false"));
}

// Returns the CREATE statement, or an empty string as the sign of failure; doExport tests for that
// and not for the error.
QString PostgresExportSequenceLogic::createStatement(MorrowDatabaseClient& client,
                                                     const std::optional<PostgresScriptCreateTableQueryLoader::Rows>& read,
                                                     QBError* error) const
{
    const auto escaper = PostgresScript::escaper(m_dbc);
    const QString escapedPath = escaper->escapeObjectPath({m_sequencePath.value(0), m_sequencePath.value(m_sequencePath.size() - 1)});
    std::shared_ptr<DatabaseResultSet> options;
    // Exactly one row must be there to be used. Wrapping it as a result set lets
    // sequenceOptionClauses read it just as it reads a live query; with no row, the sequence is
    // queried by name.
    if (read && read->rows.size() == 1) {
        options = std::make_shared<MorrowMemoryResultSet>(read->columns, read->rows);
    } else {
        const auto sql = MorrowNamedQuery::filledQuery(
            m_dbc, QStringLiteral("Sequence_Options"),
            {{QStringLiteral("SEQUENCE_SCHEMA"), Value::literal(m_sequencePath.value(0))},
             {QStringLiteral("SEQUENCE_NAME"), Value::literal(m_sequencePath.value(m_sequencePath.size() - 1))}},
            error);
        options = sql ? PostgresScript::run(client, *sql, error) : nullptr;
    }
    if (!options || !options->next(error)) {
        // An error the query itself raised is kept. Only a query that ran and found no row is
        // reported as a sequence not found.
        if (error && error->isNull())
            QBSetError(error, QBError::withDescription(QStringLiteral("PostgresExportSequenceLogic"), 2,
                                                       QStringLiteral("The sequence %1 was not found.").arg(m_sequencePath.join(u'.'))));
        return QString();
    }
    return QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1%2;").arg(escapedPath, PostgresScript::sequenceOptionClauses(*options));
}

bool PostgresExportSequenceLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                           QBError* error)
{
    const QStringList path{m_sequencePath.value(0), m_sequencePath.value(m_sequencePath.size() - 1)};
    // The name stands in "--" lines, where a raw line break would end the comment and leave the
    // rest to be read as SQL.
    const QString commentPath = SQLEscaper::commentText(m_sequencePath.join(u'.'));
    QString text = QStringLiteral("-- BEGIN SEQUENCE %1\r\n").arg(commentPath);
    if (m_exportSettings && m_exportSettings->includeDropTable())
        text += QStringLiteral("DROP SEQUENCE IF EXISTS %1;\r\n").arg(PostgresScript::escaper(m_dbc)->escapeObjectPath(path));
    // The options as read for every sequence of the run, in its snapshot.
    const auto snapshot =
        m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    // The snapshot gives nothing until a second object of the run has been asked about, so an
    // export of a single sequence goes through createStatement's own query.
    const std::optional<PostgresScriptCreateTableQueryLoader::Rows> options =
        snapshot && m_exportSettings->includeCreateTable()
            ? snapshot->tableCatalogueRows(QStringLiteral("Export_AllSequenceOptions"), path)
            : std::nullopt;
    const std::optional<QString> handedOut =
        m_exportSettings && m_exportSettings->includeInserts() ? handedOutValue(m_exportSettings, path) : std::nullopt;
    QBError failure;
    // The block appends straight to the text, so whatever was built before a failure stays: if the
    // CREATE succeeds and the value cannot be read, the script holds the CREATE followed by the
    // error comment.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (m_exportSettings && m_exportSettings->includeCreateTable()) {
                const QString create = createStatement(*client, options, blockError);
                // Without a CREATE the value is skipped as well, since a setval on a sequence the
                // script does not make would fail when run.
                if (create.isEmpty())
                    return;
                text += create + QStringLiteral("\r\n");
            }
            // The value is data: it goes with the rows.
            if (m_exportSettings && m_exportSettings->includeInserts()) {
                const std::optional<QString> value = valueStatement(*client, m_dbc, path, blockError, handedOut);
                if (!value)
                    return;
                text += *value + QStringLiteral("\r\n");
            }
        },
        QStringLiteral("PostgresExportSequenceLogic:doExport"), m_dbc, &failure);
    // The read error also goes into the script, so someone who has only the file can see why the
    // sequence is incomplete.
    if (!failure.isNull())
        text += QStringLiteral("-- The sequence %1 could not be read. Error: %2\r\n")
                    .arg(commentPath, SQLEscaper::commentText(failure.localizedDescription()));
    text += QStringLiteral("-- END SEQUENCE %1\r\n\r\n").arg(commentPath);
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("PostgresExportSequenceLogic"));
    out.write(text);
    // A failed write is reported ahead of a failed read, as the file then lacks even the comment
    // that tells of the read.
    if (out.failed(error))
        return false;
    QBSetError(error, failure);
    return failure.isNull();
}
