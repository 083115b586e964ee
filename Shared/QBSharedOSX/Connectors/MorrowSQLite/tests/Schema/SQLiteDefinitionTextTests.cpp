/*
 * Feeds CREATE statements to SQLiteDefinitionText as plain strings and compares the text or the
 * parsed clauses that come back; no database is opened. One part swaps table and column names, and
 * must tell a real reference from a string, a comment, a qualified name or a longer name. The
 * other part finds the clauses inside a column list, and the clauses found by foreignKeyClauses go
 * straight into removingClauses. Most results are compared as whole strings, so spacing, quoting
 * and letter case outside the edit count too.
 */
#include "Schema/SQLiteDefinitionText.h"

#include <gtest/gtest.h>

namespace {

// Rewriting starts at the first SELECT, so the view's own name in the head is out of reach: in
// CREATE VIEW t AS SELECT * FROM t only the last t changes. The search for SELECT minds case, so a
// case has to write it in capitals.
QString rewriteView(const QString& sql, const QString& oldName, const QString& replacement)
{
    const qsizetype start = sql.indexOf(QStringLiteral("SELECT"));
    return SQLiteDefinitionText::replaceTableReferences(sql, start, oldName, replacement);
}

} // namespace

TEST(SQLiteDefinitionText, ViewReferencesAreRewrittenButNotStringsOrLongerNames)
{
    struct Case {
        const char* sql;
        const char* oldName;
        const char* replacement;
        const char* expected;
    };
    // The quoted forms [t], "t" and `T` all count as t, whatever their case. Names behind a dot
    // (x.t, main.t), calls such as t(a), strings and comments stay. The replacement goes in
    // exactly as given, so a name that needs quotes has to arrive with them, as "order" does.
    const Case cases[] = {
        {"CREATE VIEW v AS SELECT * FROM t WHERE t.a > 0", "t", "t2", "CREATE VIEW v AS SELECT * FROM t2 WHERE t2.a > 0"},
        {"CREATE VIEW t AS SELECT * FROM t", "t", "t2", "CREATE VIEW t AS SELECT * FROM t2"},
        {"CREATE VIEW v AS SELECT * FROM tt JOIN t ON tt.x = 't'", "t", "t2",
         "CREATE VIEW v AS SELECT * FROM tt JOIN t2 ON tt.x = 't'"},
        {"CREATE VIEW v AS SELECT * FROM [t], \"t\", `T`", "t", "t2", "CREATE VIEW v AS SELECT * FROM t2, t2, t2"},
        {"CREATE VIEW v AS SELECT * FROM \"t x\"", "t", "t2", "CREATE VIEW v AS SELECT * FROM \"t x\""},
        {"CREATE VIEW v AS SELECT * FROM t", "t", "\"order\"", "CREATE VIEW v AS SELECT * FROM \"order\""},
        {"CREATE VIEW v AS SELECT 'a t b', x.t FROM main.t -- t\n", "t", "t2",
         "CREATE VIEW v AS SELECT 'a t b', x.t FROM main.t -- t\n"},
        {"CREATE VIEW v AS SELECT t(a) FROM t", "t", "t2", "CREATE VIEW v AS SELECT t(a) FROM t2"},
        // Doubled quotes belong to the one name or string they stand in.
        {"CREATE VIEW v AS SELECT 'it''s t' FROM \"t \"\"x\"\"\", t", "t \"x\"", "t2",
         "CREATE VIEW v AS SELECT 'it''s t' FROM t2, t"},
        {"CREATE VIEW v AS SELECT * FROM `a``b`", "a`b", "t2", "CREATE VIEW v AS SELECT * FROM t2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewriteView(QString::fromUtf8(c.sql), QString::fromUtf8(c.oldName), QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.sql;
    }
}

TEST(SQLiteDefinitionText, ForeignKeyTargetsAreRewrittenInAnyCase)
{
    // Starts at a value no count can have, so the 2 below must have been written by the call.
    int count = -1;
    // T and "t" both name the table, which makes two matches. tt is a longer name, and the last
    // REFERENCES stands inside a default's string.
    const QString sql = QStringLiteral("CREATE TABLE c (a REFERENCES T (id), b, FOREIGN KEY (b) REFERENCES \"t\"(id), "
                                       "d REFERENCES tt(id), e TEXT DEFAULT 'REFERENCES t(')");
    EXPECT_EQ(SQLiteDefinitionText::replaceForeignKeyTargets(sql, QStringLiteral("t"), QStringLiteral("t2"), &count),
              QStringLiteral("CREATE TABLE c (a REFERENCES t2 (id), b, FOREIGN KEY (b) REFERENCES t2(id), "
                             "d REFERENCES tt(id), e TEXT DEFAULT 'REFERENCES t(')"));
    EXPECT_EQ(count, 2);
    // Without a match the count is set to 0; it does not keep the 2 of the call before.
    SQLiteDefinitionText::replaceForeignKeyTargets(sql, QStringLiteral("nothing"), QStringLiteral("x"), &count);
    EXPECT_EQ(count, 0);
}

TEST(SQLiteDefinitionText, ForeignKeyClausesAreFoundAndRemovedWithTheirClauses)
{
    // The key on p ends at INITIALLY DEFERRED: the NOT NULL after it belongs to the column and
    // must outlive the key. The CHECK and GENERATED parts have parentheses of their own but are no
    // keys.
    const QString sql = QStringLiteral(
        "CREATE TABLE c (\n"
        "  id INTEGER PRIMARY KEY,\n"
        "  p INTEGER CONSTRAINT fk_p REFERENCES p(id) ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED NOT NULL,\n"
        "  q INTEGER CHECK (q > 0),\n"
        "  g INTEGER GENERATED ALWAYS AS (q * 2) VIRTUAL,\n"
        "  FOREIGN KEY (q, id) REFERENCES [other] (x, y) ON UPDATE CASCADE,\n"
        "  CHECK (p <> q)\n"
        ")");
    const auto clauses = SQLiteDefinitionText::foreignKeyClauses(sql);
    ASSERT_EQ(clauses.size(), 2);
    // A key written on a column has no local column list, so its one local column is the column
    // that carries it. Here that column and the target table are both called p.
    EXPECT_FALSE(clauses[0].tableLevel);
    EXPECT_EQ(clauses[0].localColumns, QStringList{QStringLiteral("p")});
    EXPECT_EQ(clauses[0].targetTable, QStringLiteral("p"));
    EXPECT_EQ(clauses[0].targetColumns, QStringList{QStringLiteral("id")});
    EXPECT_TRUE(clauses[1].tableLevel);
    EXPECT_EQ(clauses[1].localColumns, (QStringList{QStringLiteral("q"), QStringLiteral("id")}));
    EXPECT_EQ(clauses[1].targetTable, QStringLiteral("other"));
    EXPECT_EQ(clauses[1].targetColumns, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

    // The constraint's name goes with its key, so no CONSTRAINT fk_p is left dangling. The
    // table-level key takes its line and one comma with it, which keeps the list well formed.
    EXPECT_EQ(SQLiteDefinitionText::removingClauses(sql, clauses),
              QStringLiteral("CREATE TABLE c (\n"
                             "  id INTEGER PRIMARY KEY,\n"
                             "  p INTEGER NOT NULL,\n"
                             "  q INTEGER CHECK (q > 0),\n"
                             "  g INTEGER GENERATED ALWAYS AS (q * 2) VIRTUAL,\n"
                             "  CHECK (p <> q)\n"
                             ")"));
}

TEST(SQLiteDefinitionText, CreatedTableIsRenamedAndConstraintsAppended)
{
    EXPECT_EQ(SQLiteDefinitionText::renamingCreatedTable(QStringLiteral("CREATE TABLE IF NOT EXISTS \"my t\" (a)"),
                                                         QStringLiteral("tmp")),
              QStringLiteral("CREATE TABLE IF NOT EXISTS tmp (a)"));
    // The schema prefix goes along with the old name: main.t becomes x, not main.x.
    EXPECT_EQ(SQLiteDefinitionText::renamingCreatedTable(QStringLiteral("CREATE TABLE main.t(a)"), QStringLiteral("x")),
              QStringLiteral("CREATE TABLE x(a)"));
    // Text that is not a CREATE TABLE gives an empty result, not the text unchanged.
    EXPECT_FALSE(SQLiteDefinitionText::renamingCreatedTable(QStringLiteral("SELECT 1"), QStringLiteral("x")));
    // The constraint has to go inside the closing parenthesis of the column list; at the end of
    // the text it would land behind STRICT.
    EXPECT_EQ(SQLiteDefinitionText::appendingTableConstraints(QStringLiteral("CREATE TABLE t (a, b) STRICT"),
                                                              {QStringLiteral("FOREIGN KEY (a) REFERENCES p (id)")}),
              QStringLiteral("CREATE TABLE t (a, b,\r\n  FOREIGN KEY (a) REFERENCES p (id)) STRICT"));
}

TEST(SQLiteDefinitionText, TriggerHeadsGetIfNotExistsOnce)
{
    // The head is written anew, with capitals and single spaces, while everything from the
    // trigger's name on stays as typed.
    EXPECT_EQ(SQLiteDefinitionText::triggerWithIfNotExists(QStringLiteral("create  trigger tr AFTER INSERT ON t BEGIN SELECT 1; END;")),
              QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN SELECT 1; END;"));
    const QString typed = QStringLiteral("CREATE TRIGGER IF NOT EXISTS tr AFTER INSERT ON t BEGIN SELECT 1; END;");
    EXPECT_EQ(SQLiteDefinitionText::triggerWithIfNotExists(typed), typed);
}

TEST(SQLiteDefinitionText, ClausesTheCatalogueDoesNotGiveAreFoundAsWritten)
{
    // Holds what could mislead a scan that only counts parentheses and commas: a ')' inside the
    // string 'x)', an unclosed '(' in a comment, and the comma in DECIMAL(10, 2), which separates
    // no columns.
    const QString sql = QStringLiteral(
        "CREATE TABLE c (\n"
        "  id INTEGER PRIMARY KEY,\n"
        "  p INTEGER REFERENCES p(id) ON DELETE SET NULL NOT DEFERRABLE INITIALLY IMMEDIATE NOT NULL,\n"
        "  q INTEGER CONSTRAINT positive CHECK (q > 0) DEFAULT (1) CHECK (q < 'x)'),\n"
        "  g INTEGER GENERATED ALWAYS AS (q * 2) VIRTUAL,\n"
        "  \"h h\" AS (cast(q AS TEXT)),\n"
        "  d DECIMAL(10, 2) DEFAULT (CAST(1 AS REAL)),\n"
        "  FOREIGN KEY (q) REFERENCES other ON UPDATE CASCADE DEFERRABLE INITIALLY DEFERRED,\n"
        "  CONSTRAINT ordered CHECK (p <> q), -- (a comment\n"
        "  CHECK (id > 0)\n"
        ")");
    const auto clauses = SQLiteDefinitionText::columnListClauses(sql);
    // The list has nine entries, but the FOREIGN KEY, CONSTRAINT and CHECK entries at its end are
    // not columns.
    ASSERT_EQ(clauses.columns.size(), 6);
    QStringList names;
    QStringList generated;
    for (const auto& column : clauses.columns) {
        names.append(column.name);
        if (column.generated)
            generated.append(column.text);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("id"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("g"),
                                  QStringLiteral("h h"), QStringLiteral("d")}));
    // Both GENERATED ALWAYS AS and the short AS form count as generated. The text is the whole
    // definition with its quotes, while the name above is the bare h h.
    EXPECT_EQ(generated, (QStringList{QStringLiteral("g INTEGER GENERATED ALWAYS AS (q * 2) VIRTUAL"),
                                      QStringLiteral("\"h h\" AS (cast(q AS TEXT))")}));
    // Each check keeps its constraint name, if it has one. The DEFAULT (1) between the two belongs
    // to neither.
    EXPECT_EQ(clauses.columns[2].checks,
              (QStringList{QStringLiteral("CONSTRAINT positive CHECK (q > 0)"), QStringLiteral("CHECK (q < 'x)')")}));
    EXPECT_TRUE(clauses.columns[1].checks.isEmpty());
    // Checks of the table are kept apart from those of its columns, and the comment after the
    // first one is not part of it.
    EXPECT_EQ(clauses.checks,
              (QStringList{QStringLiteral("CONSTRAINT ordered CHECK (p <> q)"), QStringLiteral("CHECK (id > 0)")}));

    const auto keys = SQLiteDefinitionText::foreignKeyClauses(sql);
    ASSERT_EQ(keys.size(), 2);
    // The leading NOT belongs to the deferral here, while the NOT NULL that follows it does not.
    EXPECT_EQ(keys[0].deferrable, QStringLiteral("NOT DEFERRABLE INITIALLY IMMEDIATE"));
    EXPECT_EQ(keys[1].deferrable, QStringLiteral("DEFERRABLE INITIALLY DEFERRED"));
    // REFERENCES other names no column, which a null string stands for in the target list. Names
    // match in any case, but asking for id fails because the clause does not say it.
    EXPECT_TRUE(keys[1].matches({QStringLiteral("Q")}, QStringLiteral("OTHER"), {QString()}));
    EXPECT_FALSE(keys[1].matches({QStringLiteral("q")}, QStringLiteral("other"), {QStringLiteral("id")}));
}

TEST(SQLiteDefinitionText, StoredIndexTextsFollowRenamesAndTheirTable)
{
    // Only the column q may change: lower(q), "Q" and the q in WHERE. The index and the table are
    // also called q, t.q is qualified, qq is longer and 'q' is a string.
    const QString sql = QStringLiteral("CREATE INDEX \"q\" ON q (lower(q), \"Q\" DESC, t.q, qq) WHERE q > 'q'");
    EXPECT_EQ(SQLiteDefinitionText::renamingIndexColumn(sql, QStringLiteral("q"), QStringLiteral("\"new q\"")),
              QStringLiteral("CREATE INDEX \"q\" ON q (lower(\"new q\"), \"new q\" DESC, t.q, qq) WHERE \"new q\" > 'q'"));

    const QString stored = QStringLiteral("CREATE UNIQUE INDEX i ON People (a) WHERE a > 0");
    // The second argument is the bare name to compare with, the third the name as it is to be
    // written. People already is people when case is ignored, so the stored spelling stays.
    EXPECT_EQ(SQLiteDefinitionText::indexOnTable(stored, QStringLiteral("people"), QStringLiteral("people")),
              QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS i ON People (a) WHERE a > 0"));
    EXPECT_EQ(SQLiteDefinitionText::indexOnTable(stored, QStringLiteral("tmp 1"), QStringLiteral("\"tmp 1\"")),
              QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS i ON \"tmp 1\" (a) WHERE a > 0"));
    // A name holding doubled quotes is one name, replaced whole or not at all.
    const QString quoted = QStringLiteral("CREATE INDEX oi ON \"o \"\"n\"\" t\"(y)");
    EXPECT_EQ(SQLiteDefinitionText::indexOnTable(quoted, QStringLiteral("o \"n\" t"), QStringLiteral("\"o \"\"n\"\" t\"")),
              QStringLiteral("CREATE INDEX IF NOT EXISTS oi ON \"o \"\"n\"\" t\"(y)"));
    EXPECT_EQ(SQLiteDefinitionText::indexOnTable(quoted, QStringLiteral("tmp"), QStringLiteral("tmp")),
              QStringLiteral("CREATE INDEX IF NOT EXISTS oi ON tmp(y)"));
    // An index that already has the guard and the right table comes back unchanged.
    const QString guarded = QStringLiteral("CREATE INDEX IF NOT EXISTS i ON t (a)");
    EXPECT_EQ(SQLiteDefinitionText::indexOnTable(guarded, QStringLiteral("t"), QStringLiteral("t")), guarded);
}
