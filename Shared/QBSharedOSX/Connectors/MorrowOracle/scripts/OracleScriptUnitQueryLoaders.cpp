/*
 * Builds the scripts of functions, procedures, packages and types from the source text the server
 * stores. A loader reads that source through readUnitSource under a named query, then puts CREATE
 * or CREATE OR REPLACE in front, since ALL_SOURCE keeps the text from the unit's keyword on. DROP
 * scripts need no read, only the escaped path, and the drop and create loaders join both texts.
 * For functions, procedures and packages a missing source passes through unchanged; types differ,
 * as their script then becomes an SQL comment that says so.
 */
#include "scripts/OracleScriptUnitQueryLoaders.h"

#include "scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

namespace {

// The source of a unit from ALL_SOURCE, its pieces joined in line order.
std::optional<QString> readUnitSource(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                      const QString& title, const QString& kind, const QString& identifier,
                                      QBError* error)
{
    // The two parameter names are made from kind: "FUNCTION" gives FUNCTION_OWNER and
    // FUNCTION_NAME. They have to agree with the names used in the query that title selects, so
    // kind and title must be changed together.
    return OracleScriptSupport::readJoined(
        dbc, title,
        {{kind + QStringLiteral("_OWNER"), OracleScriptSupport::ownerValue(path)},
         {kind + QStringLiteral("_NAME"), MorrowQueryTemplateValue::literal(OracleScriptSupport::nameOf(path))}},
        identifier, 1, error);
}

// An empty or missing source stays as it is: nothing is made of no source.
std::optional<QString> withUnitPrefix(const QString& prefix, const std::optional<QString>& source)
{
    // Nothing stands for a failed read and empty for no source, and callers still need to tell
    // them apart. With the prefix added, an empty source would turn into a script holding only
    // "CREATE ".
    if (!source || source->isEmpty())
        return source;
    return OracleScriptSupport::unitScript(prefix, *source);
}

// Unlike withUnitPrefix this has an answer in every case and never gives an empty text, so its
// result cannot be used to find out whether a source was read.
QString typeCreateScript(const QStringList& type, const std::optional<QString>& source)
{
    // A failed read and an empty source give the same line. It starts with "--", so running it as
    // a script does nothing. The path is joined with plain dots, without escaping, because it is
    // only there to be read: HR and ADDRESS give HR.ADDRESS.
    if (!source || source->isEmpty())
        return QStringLiteral("-- Failed to retreive source for type ") + type.join(u'.');
    // A source starting with TYPE gets "CREATE " in front; one that already starts with CREATE
    // gets an empty prefix, as the word would otherwise appear twice.
    return OracleScriptSupport::unitScript(source->startsWith(QLatin1String("CREATE")) ? QString() : QStringLiteral("CREATE "),
                                           *source);
}

} // namespace

OracleScriptCreateFunctionQueryLoader::OracleScriptCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptCreateFunctionQueryLoader::~OracleScriptCreateFunctionQueryLoader() = default;

std::optional<QString> OracleScriptCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source = queryForFunction(m_targetFunction, dbc(), error);
    // Plain CREATE, so running the script fails when the function already exists instead of
    // overwriting it. The alter loader is the one that replaces.
    return withUnitPrefix(QStringLiteral("CREATE "), source);
}

// Gives the stored source without any prefix. The create, alter and drop and create loaders all
// start from this text and differ only in what they put around it.
std::optional<QString> OracleScriptCreateFunctionQueryLoader::queryForFunction(const QStringList& function,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    return readUnitSource(function, dbc, QStringLiteral("Function_ViewSourceByName"), QStringLiteral("FUNCTION"),
                          QStringLiteral("OracleScriptCreateFunctionQueryLoader:queryForFunction:dbc:error:"), error);
}

OracleScriptAlterFunctionQueryLoader::OracleScriptAlterFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptAlterFunctionQueryLoader::~OracleScriptAlterFunctionQueryLoader() = default;

std::optional<QString> OracleScriptAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateFunctionQueryLoader::queryForFunction(m_targetFunction, dbc(), error);
    // Same source as the create loader, but OR REPLACE lets the script run over the existing
    // function, and Oracle then keeps the privileges granted on it.
    return withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

OracleScriptDropFunctionQueryLoader::OracleScriptDropFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptDropFunctionQueryLoader::~OracleScriptDropFunctionQueryLoader() = default;

std::optional<QString> OracleScriptDropFunctionQueryLoader::loadQuery(QBError*)
{
    // Nothing is read from the server, so there is no failure to report and the error parameter
    // stays unused.
    return scriptForDropProcedure(m_targetFunction, dbc());
}

// Writes DROP FUNCTION; the procedure loader has a method of the same name that writes DROP
// PROCEDURE, and Oracle does not accept one for the other.
QString OracleScriptDropFunctionQueryLoader::scriptForDropProcedure(const QStringList& function,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    // The ";" is part of the text, so the drop and create loader separates the statements with a
    // line break only.
    return QStringLiteral("DROP FUNCTION %1;").arg(dbc->escaper()->escapeObjectPath(function));
}

OracleScriptDropAndCreateFunctionQueryLoader::OracleScriptDropAndCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptDropAndCreateFunctionQueryLoader::~OracleScriptDropAndCreateFunctionQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    // The source is read before the scripts are joined, since it can no longer be fetched from the
    // server once the DROP has been run.
    const std::optional<QString> source =
        OracleScriptCreateFunctionQueryLoader::queryForFunction(m_targetFunction, dbc(), error);
    // A missing or empty source reaches dropThenCreate as it is, so it can see that there is
    // nothing to create. Running the full script loses the privileges granted on the function,
    // which the alter script would keep.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropFunctionQueryLoader::scriptForDropProcedure(m_targetFunction, dbc()),
                     withUnitPrefix(QStringLiteral("CREATE "), source), QStringLiteral("\r\n"));
}

OracleScriptCreateStoredProcedureQueryLoader::OracleScriptCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptCreateStoredProcedureQueryLoader::~OracleScriptCreateStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source = queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    // Procedures use OR REPLACE here too, unlike functions, so this script and the one of the
    // alter loader are the same text for the same procedure.
    return withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

// The shared read for the three procedure loaders that need the source. The text starts with the
// word PROCEDURE, which is why a prefix alone is enough to make a statement of it.
std::optional<QString> OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(
    const QStringList& procedure, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return readUnitSource(procedure, dbc, QStringLiteral("StoredProcedure_ViewSourceByName"), QStringLiteral("PROCEDURE"),
                          QStringLiteral("OracleScriptCreateStoredProcedureQueryLoader:queryForStoredProcedure:dbc:error:"),
                          error);
}

OracleScriptAlterStoredProcedureQueryLoader::OracleScriptAlterStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptAlterStoredProcedureQueryLoader::~OracleScriptAlterStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptAlterStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    return withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

OracleScriptDropStoredProcedureQueryLoader::OracleScriptDropStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptDropStoredProcedureQueryLoader::~OracleScriptDropStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptDropStoredProcedureQueryLoader::loadQuery(QBError*)
{
    return scriptForDropProcedure(m_targetStoredProcedure, dbc());
}

QString OracleScriptDropStoredProcedureQueryLoader::scriptForDropProcedure(const QStringList& procedure,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // The path is escaped as a whole, owner and name, so the script does not depend on the schema
    // of the session that runs it when the path has both.
    return QStringLiteral("DROP PROCEDURE %1;").arg(dbc->escaper()->escapeObjectPath(procedure));
}

OracleScriptDropAndCreateStoredProcedureQueryLoader::OracleScriptDropAndCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptDropAndCreateStoredProcedureQueryLoader::~OracleScriptDropAndCreateStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    // OR REPLACE stays in the CREATE part although the DROP comes first. After the DROP there is
    // nothing left to replace, so it does no harm, and the CREATE part matches the one of the
    // create loader.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropStoredProcedureQueryLoader::scriptForDropProcedure(m_targetStoredProcedure, dbc()),
                     withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source), QStringLiteral("\r\n"));
}

OracleScriptAlterPackageHeaderQueryLoader::OracleScriptAlterPackageHeaderQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetPackageName(path)
{
}

OracleScriptAlterPackageHeaderQueryLoader::~OracleScriptAlterPackageHeaderQueryLoader() = default;

std::optional<QString> OracleScriptAlterPackageHeaderQueryLoader::loadQuery(QBError* error)
{
    // Header and body are read by separate queries, and the title alone decides which part comes
    // back. Both pass PACKAGE as the kind, so both queries take PACKAGE_OWNER and PACKAGE_NAME.
    const std::optional<QString> source = readUnitSource(
        m_targetPackageName, dbc(), QStringLiteral("PackageHeader_ViewSourceByName"), QStringLiteral("PACKAGE"),
        QStringLiteral("OracleScriptAlterPackageHeaderQueryLoader:loadQuery:"), error);
    return withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

OracleScriptAlterPackageBodyQueryLoader::OracleScriptAlterPackageBodyQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetPackageName(path)
{
}

OracleScriptAlterPackageBodyQueryLoader::~OracleScriptAlterPackageBodyQueryLoader() = default;

std::optional<QString> OracleScriptAlterPackageBodyQueryLoader::loadQuery(QBError* error)
{
    // No BODY is added anywhere: the stored source of a body starts with PACKAGE BODY itself, so
    // the common prefix gives CREATE OR REPLACE PACKAGE BODY. A package without a body leaves the
    // source empty, and the script with it.
    const std::optional<QString> source = readUnitSource(
        m_targetPackageName, dbc(), QStringLiteral("PackageBody_ViewSourceByName"), QStringLiteral("PACKAGE"),
        QStringLiteral("OracleScriptAlterPackageBodyQueryLoader:loadQuery:"), error);
    return withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

OracleScriptCreateTypeQueryLoader::OracleScriptCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptCreateTypeQueryLoader::~OracleScriptCreateTypeQueryLoader() = default;

std::optional<QString> OracleScriptCreateTypeQueryLoader::loadQuery(QBError* error)
{
    // The plain string becomes an optional that always has a value, so a caller cannot detect a
    // failed read by testing the result and has to look at the error.
    return scriptForCreateType(m_typePath, dbc(), error);
}

std::optional<QString> OracleScriptCreateTypeQueryLoader::queryForType(const QStringList& type,
                                                                       const std::shared_ptr<MorrowDBC>& dbc,
                                                                       QBError* error)
{
    // Returns the bare optional, before any comment line is made of it; the drop and create loader
    // depends on this to tell a real source from a missing one.
    return readUnitSource(type, dbc, QStringLiteral("Type_ViewSourceByName"), QStringLiteral("TYPE"),
                          QStringLiteral("OracleScriptCreateTypeQueryLoader:scriptForCreateType:dbc:error:"), error);
}

QString OracleScriptCreateTypeQueryLoader::scriptForCreateType(const QStringList& type,
                                                               const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return typeCreateScript(type, queryForType(type, dbc, error));
}

OracleScriptDropTypeQueryLoader::OracleScriptDropTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptDropTypeQueryLoader::~OracleScriptDropTypeQueryLoader() = default;

std::optional<QString> OracleScriptDropTypeQueryLoader::loadQuery(QBError*)
{
    return scriptForDropType(m_typePath, dbc());
}

QString OracleScriptDropTypeQueryLoader::scriptForDropType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc)
{
    // Written without FORCE, so Oracle refuses the statement while a table or another type still
    // depends on this one.
    return QStringLiteral("DROP TYPE %1;").arg(dbc->escaper()->escapeObjectPath(type));
}

OracleScriptDropAndCreateTypeQueryLoader::OracleScriptDropAndCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptDropAndCreateTypeQueryLoader::~OracleScriptDropAndCreateTypeQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateTypeQueryLoader::loadQuery(QBError* error)
{
    // Collects the error of the read locally and hands it on below, before the result is examined,
    // so both ways out of the method have reported it.
    QBError readError;
    const std::optional<QString> source = OracleScriptCreateTypeQueryLoader::queryForType(m_typePath, dbc(), &readError);
    QBSetError(error, readError);
    const QString create = typeCreateScript(m_typePath, source);
    // The test is on source because create is never empty. Without a source only the comment line
    // is returned and no DROP comes before it; otherwise the script would remove a type it cannot
    // create again.
    if (!source || source->isEmpty())
        return create;
    // Reached only with a source in hand, so create is a real statement here. The DROP ends with
    // its own ";", hence the bare line break.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropTypeQueryLoader::scriptForDropType(m_typePath, dbc()), create,
                                               QStringLiteral("\r\n"));
}
