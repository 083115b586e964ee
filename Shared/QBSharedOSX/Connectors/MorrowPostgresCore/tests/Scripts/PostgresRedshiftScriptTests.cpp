// Redshift forms of the scripts, on a PostgreSQL database whose version text
// says Redshift and whose search path puts relations standing in for
// Redshift's catalogue before pg_catalog.
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"
#include <MorrowPostgresCore/Export/PostgresExportSchemaCreationLogic.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterMateralizedViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterFunctionQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateTableQueryLoader.h>

#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Runs under the default search path, so the definitions here still see the real catalogue. The
// key is (a, b) while the columns are declared b, a, which tells key order from column order. The
// view late must exist before pg_get_viewdef is created, because its regclass literal is resolved
// when the function body is checked. For late that function returns a whole create statement, for
// other views only the query.
const char* const redshiftFixtureSql = R"sql(
CREATE SCHEMA redshift_fake;
CREATE FUNCTION redshift_fake.version() RETURNS text LANGUAGE sql AS
  $$SELECT 'PostgreSQL 8.0.2 on i686-pc-linux-gnu, compiled by GCC gcc (GCC) 3.4.2, Redshift 1.0.77467'::text$$;
CREATE VIEW redshift_fake.pg_attrdef AS
  SELECT adrelid, adnum, pg_catalog.pg_get_expr(adbin, adrelid) AS adsrc FROM pg_catalog.pg_attrdef;
CREATE TABLE public.events (b int NOT NULL, a int NOT NULL, note varchar(20) DEFAULT 'x', PRIMARY KEY (a, b));
CREATE VIEW public.late AS SELECT 1 AS one;
CREATE MATERIALIZED VIEW public.totals AS SELECT count(*) AS n FROM public.events;
CREATE FUNCTION public.plus(integer) RETURNS integer LANGUAGE sql AS 'select $1 + 1';
CREATE FUNCTION redshift_fake.pg_get_viewdef(view oid, pretty boolean) RETURNS text LANGUAGE sql AS
  $$SELECT CASE WHEN view = 'public.late'::regclass THEN E'\n  create view public.late as select 1 as one with no schema binding;'
                ELSE pg_catalog.pg_get_viewdef(view, pretty) END$$;
)sql";

// Lets texts be compared with plain literals and printed readably when they differ.
std::string redshiftText(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(PostgresRedshiftScripts, RedshiftFormsOnStandInCatalogue)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase redshift(QStringLiteral("morrow_redshift_scripts"));
    ASSERT_EQ(redshiftText(redshift.exec(QString::fromUtf8(redshiftFixtureSql))), "");
    // pg_catalog is searched first unless the path names it, so it is listed explicitly after
    // redshift_fake. The setting applies only to sessions started later and so must come before
    // the client connects.
    ASSERT_EQ(redshift.exec(QStringLiteral("ALTER DATABASE %1 SET search_path = redshift_fake, pg_catalog, public")
                                .arg(redshift.name())),
              QString());
    const auto dbc = redshift.details();
    // Only the connection's effect on the details is wanted: they know the server for Redshift
    // once a client has connected, and the loaders below choose their forms by that.
    connectedClient(dbc);
    ASSERT_TRUE(dbc->isRedshift());

    QBError error;
    PostgresScriptCreateTableQueryLoader table(QStringLiteral("events"), QStringLiteral("public"), dbc);
    const QString create = table.loadQuery(&error).value_or(QString());
    EXPECT_TRUE(error.isNull()) << redshiftText(error.localizedDescription());
    // Columns keep their declared order, b before a, while the key lists a before b. Types appear
    // under their full names, so varchar(20) becomes character varying(20).
    EXPECT_EQ(redshiftText(create), "BEGIN;\r\n\r\nCREATE TABLE IF NOT EXISTS public.events (\r\n\tb integer NOT NULL,\r\n"
                           "\ta integer NOT NULL,\r\n\tnote character varying(20) DEFAULT 'x'::character varying,\r\n"
                           "\tPRIMARY KEY(a,b)\r\n);\r\n\r\nCOMMIT;");

    PostgresScriptAlterViewQueryLoader late({QStringLiteral("public"), QStringLiteral("late")}, dbc);
    // The definition is already a complete statement and comes back unchanged, leading line break
    // included, with no second CREATE put before it.
    EXPECT_EQ(redshiftText(late.loadQuery(&error).value_or(QString())),
              "\n  create view public.late as select 1 as one with no schema binding;");
    PostgresScriptCreateViewQueryLoader totals({QStringLiteral("public"), QStringLiteral("totals")}, true, dbc);
    // Although totals is a materialized view, the Redshift form creates a plain one. Only the
    // start is compared, since the rest is the query as the server prints it.
    EXPECT_TRUE(totals.loadQuery().value_or(QString()).startsWith(QStringLiteral("CREATE OR REPLACE VIEW public.totals AS\r\n")));
    PostgresScriptAlterMateralizedViewQueryLoader alterTotals({QStringLiteral("public"), QStringLiteral("totals")}, dbc);
    EXPECT_TRUE(alterTotals.loadQuery(&error).value_or(QString()).contains(
        QStringLiteral("DROP MATERIALIZED VIEW public.totals;\r\n\r\nCREATE OR REPLACE VIEW public.totals AS\r\n")));

    // The loader takes the oid as text. The cast to regprocedure picks the overload by its
    // argument types.
    const QString oid = redshift.column(QStringLiteral("SELECT 'public.plus(integer)'::regprocedure::oid::text")).value(0);
    PostgresScriptAlterFunctionQueryLoader function({QStringLiteral("public"), QStringLiteral("plus")},
                                                    QStringLiteral("integer"), oid, dbc);
    const QString functionScript = function.loadQuery(&error).value_or(QString());
    EXPECT_TRUE(error.isNull()) << redshiftText(error.localizedDescription());
    // The one-line body is set on lines of its own between the dollar quotes, and the volatility
    // is written out although the fixture left it to the default.
    EXPECT_EQ(redshiftText(functionScript), "CREATE OR REPLACE FUNCTION public.plus(integer) RETURNS integer\r\nVOLATILE\r\n"
                                   "AS $$\r\nselect $1 + 1\r\n$$\r\nLANGUAGE sql\r\n;\r\n");
    // Running the script over the existing function shows that the server accepts it as it stands.
    EXPECT_EQ(redshift.exec(functionScript), QString());
    // A script of Redshift keeps the loader's search path: its catalogue is
    // read in sessions of their own, whose names follow theirs.
    const QString prologue = PostgresExportSchemaCreationLogic(dbc).scriptPrologue();
    EXPECT_FALSE(prologue.contains(QLatin1String("search_path"))) << redshiftText(prologue);
    EXPECT_FALSE(PostgresExportSchemaCreationLogic(dbc).scriptEpilogue().contains(QLatin1String("search_path")));
    // A PostgreSQL server's (details not yet connected are of one).
    EXPECT_TRUE(PostgresExportSchemaCreationLogic(PostgresTest::details(redshift.name()))
                    .scriptPrologue()
                    .contains(QLatin1String("SELECT pg_catalog.set_config('search_path', '', false);")));
}
