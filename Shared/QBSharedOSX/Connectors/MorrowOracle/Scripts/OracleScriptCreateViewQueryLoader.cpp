/*
 * Turns a view's stored query into a CREATE statement and builds the matching DROP. loadQuery
 * passes the stored path to creationQueryForPath, which reads the text, formats it and puts a
 * header in front if it lacks one. The static methods also serve the drop-and-create loader, which
 * appends the ';' after the CREATE because none is added here.
 */
#include "Scripts/OracleScriptCreateViewQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>
#include <QStringList>

OracleScriptCreateViewQueryLoader::OracleScriptCreateViewQueryLoader(const QStringList& path,
                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_path(path)
{
}

OracleScriptCreateViewQueryLoader::~OracleScriptCreateViewQueryLoader() = default;

std::optional<QString> OracleScriptCreateViewQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForPath(m_path, dbc(), error);
}

std::optional<QString> OracleScriptCreateViewQueryLoader::creationQueryForPath(const QStringList& path,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    // value(0) yields an empty string for an empty path instead of asserting.
    const QString schema = path.value(0);
    const QString name = OracleScriptSupport::nameOf(path);
    const std::optional<QString> source = OracleScriptSupport::readJoined(
        dbc, QStringLiteral("View_ViewSourceByName"),
        {{QStringLiteral("VIEW_SCHEMA"), MorrowQueryTemplateValue::literal(schema)}, {QStringLiteral("VIEW_NAME"), MorrowQueryTemplateValue::literal(name)}},
        QStringLiteral("OracleScriptCreateViewQueryLoader:creationQueryForPath:dbc:error:"), 1, error);
    // A failed read stays nullopt while a blank source becomes an empty string, so a caller can
    // tell the two apart.
    if (!source)
        return std::nullopt;
    if (source->trimmed().isEmpty())
        return QString();
    // Trimmed before the match below, since ^ matches at the very start and leading blanks would
    // hide a CREATE.
    const QString text = OracleScriptSupport::formatted(dbc, *source).trimmed();
    // Only a leading CREATE counts: a query may well name a column CREATED_VIEW.
    static const QRegularExpression createView(QStringLiteral("^CREATE\\b.*\\bVIEW\\b"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    // "create or replace force view V ..." matches, even across lines, and is returned without a
    // second header; "SELECT CREATED_VIEW ..." does not match and gets one.
    if (createView.match(text).hasMatch())
        return text;
    // Inner quotes are doubled, so A"B becomes "A""B"; part is taken by value because replace()
    // changes it in place.
    const auto quoted = [](QString part) -> QString { return u'"' + part.replace(u'"', QStringLiteral("\"\"")) + u'"'; };
    // The three-argument arg() substitutes in one pass, so a %1 inside the view's own query is
    // left as it is.
    return QStringLiteral("CREATE OR REPLACE VIEW %1.%2 AS\n%3").arg(quoted(schema), quoted(name), text);
}

QString OracleScriptCreateViewQueryLoader::dropQueryForPath(const QStringList& path,
                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP VIEW %1;").arg(dbc->escaper()->escapeObjectPath(path));
}
