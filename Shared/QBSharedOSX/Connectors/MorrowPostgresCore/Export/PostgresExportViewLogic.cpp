/*
 * Writes one PostgreSQL view into an export script, either as a DROP and CREATE pair or, when it
 * depends on something the script lacks, as commented-out text. doExport looks the view up in the
 * list of left-out views, and that lookup alone decides which form is written. With a
 * PostgresExportSnapshot in the settings the list comes from the snapshot; otherwise the static
 * leftOutViews queries the server through the connection pool. Output goes through a
 * MorrowExportScriptWriter, whose failure state is asked for once, after the last write.
 */
#include "Export/PostgresExportViewLogic.h"
#include "Export/PostgresExportSnapshot.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptCreateViewQueryLoader.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

PostgresExportViewLogic::PostgresExportViewLogic(const QStringList& viewPath, ProgressBlock progressBlock,
                                                 std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowExportObjectSettings> settings)
    : m_viewPath(viewPath), m_progressBlock(std::move(progressBlock)), m_dbc(std::move(dbc)), m_exportSettings(std::move(settings))
{
}

// The factory's callers pass the settings second, while the constructor takes them last, so the
// lambda reorders the arguments.
MorrowExportObjectLogic::Factory PostgresExportViewLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<PostgresExportViewLogic>(path, progressBlock, dbc, settings);
    };
}

// Returns an empty list, with no error set, when the connection is not a PostgreSQL one or is
// Redshift: there every view is written in full. When the query fails part way, the rows read so
// far are returned and the error is set, so a caller that needs the whole list has to check the
// error.
QList<PostgresExportViewLogic::LeftOut> PostgresExportViewLogic::leftOutViews(const std::shared_ptr<MorrowDBC>& dbc,
                                                                             QBError* error)
{
    QList<LeftOut> views;
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
    if (!details || details->isRedshift())
        return views;
    const auto sql = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Export_ViewsLeftOut"), {}, error);
    if (!sql)
        return views;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = PostgresScript::run(*client, *sql, blockError);
            // The query's columns are read by position: schema, view name, then what the view
            // needs. The first two form the path that doExport compares with its own, so their
            // order matters.
            while (rows && rows->next(blockError))
                views.append({{rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())},
                              rows->stringForColumnIndex(2).value_or(QString())});
        },
        QStringLiteral("PostgresExportViewLogic:leftOutViews"), dbc, error);
    return views;
}

bool PostgresExportViewLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // Keeps the first and last parts of the path, to match the two-part paths of leftOutViews:
    // {"public", "x", "v"} becomes {"public", "v"}. An empty path gives two empty strings instead
    // of reading out of range.
    const QStringList path{m_viewPath.value(0), m_viewPath.isEmpty() ? QString() : m_viewPath.last()};
    QBError leftOutError;
    const auto snapshot = m_exportSettings ? std::dynamic_pointer_cast<PostgresExportSnapshot>(m_exportSettings->snapshot()) : nullptr;
    const QList<LeftOut> leftOut = snapshot ? snapshot->leftOutViews(m_dbc, &leftOutError) : leftOutViews(m_dbc, &leftOutError);
    const auto found = std::find_if(leftOut.cbegin(), leftOut.cend(), [&](const LeftOut& view) { return view.path == path; });
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("PostgresExportViewLogic"));
    if (found != leftOut.cend()) {
        // Commented out line by line: nothing in the definition can end the comment.
        const QString create = PostgresScriptCreateViewQueryLoader::createQueryForView(path, false, details);
        QString text = QStringLiteral("-- The view %1 is left out: it needs %2, which the script does not carry.\r\n")
                           .arg(SQLEscaper::commentText(m_viewPath.join(u'.')), SQLEscaper::commentText(found->needs));
        // The line feeds are normalised before the split, so each line of the definition gets its
        // own "-- "; a line without it would run as SQL when the script is loaded.
        for (const QString& line : PostgresScript::withLineFeeds(create).split(u'\n'))
            text += QStringLiteral("-- ") + SQLEscaper::commentText(line) + QStringLiteral("\r\n");
        out.write(text + QStringLiteral("\r\n"));
        return !out.failed(error);
    }
    // IF EXISTS: the script must also run into a database without the view.
    const QString drop = MorrowExportScriptWriter::withBlankLine(
        QStringLiteral("DROP VIEW IF EXISTS %1;").arg(PostgresScript::escaper(m_dbc)->escapeObjectPath(m_viewPath)));
    const QString create = PostgresScriptCreateViewQueryLoader::createQueryForView(path, false, details);
    // Has to come before the DROP, since the text returned by waitBeforeViews is meant to stand
    // ahead of the view's statements. Without a snapshot nothing is written here.
    if (snapshot)
        out.write(snapshot->waitBeforeViews());
    out.write(MorrowExportScriptWriter::withBlankLine(drop + create));
    return !out.failed(error);
}
