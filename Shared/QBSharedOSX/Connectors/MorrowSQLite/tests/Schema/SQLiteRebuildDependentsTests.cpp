// Structure changes of tables that other objects depend on, over a file
// shaped like an application's own: a full-text index its triggers keep in
// step with the table's rows, keys of other tables that cascade, views and
// other tables' triggers that name it. Read back with the sqlite3 shell.
#include "Schema/SQLiteSchemaTestModels.h"
#include "SQLiteTestSupport.h"

#include "Client/SQLiteClient.h"
#include "MorrowChildProcess.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include "Schema/SQLiteChange.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// The shell's output, or its error after "error: ".
QString dependentsShell(const QString& path, const QString& sql)
{
    // The shell is a process of its own with its own connection, so it sees what is in the file
    // and not what the client's connection holds. The SQL goes in through standard input, and
    // -batch keeps the shell from acting as an interactive one.
    MorrowTest::ChildProcess shell;
    const auto result = shell.run(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), path}, sql.toUtf8());
    if (!result.ok)
        return QStringLiteral("error: ") + QString::fromUtf8(result.standardError).trimmed();
    // Trimming takes the last newline away. The tests split this text into lines and edit each
    // one, and an empty last line would be edited as if it were a row.
    return QString::fromUtf8(result.standardOutput).trimmed();
}

// Four kinds of table: notes with AUTOINCREMENT, messages with only its implicit rowid, tags
// WITHOUT ROWID and settings STRICT. The deleted rows matter. Without bob the messages have rowids
// 1, 3 and 4, so a copy that numbered them anew would make the index find the wrong row for kiwi.
// Notes 4 and 5 leave the sequence at 5 while the highest id is 3. The trigger on attachments
// raises the stars from 0, 2, 0 to 1, 3, 1, so the view starred shows all three notes.
const char* const kDependentsSchema = R"SQL(
PRAGMA foreign_keys = ON;
CREATE TABLE folders (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE notes (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  folder INTEGER REFERENCES folders (id),
  title TEXT NOT NULL,
  body TEXT,
  slug TEXT,
  stars INTEGER DEFAULT 0 CHECK (stars BETWEEN 0 AND 5),
  words INTEGER GENERATED ALWAYS AS (length(body) - length(replace(body, ' ', '')) + 1) VIRTUAL,
  spare TEXT,
  UNIQUE (folder, slug)
);
CREATE INDEX notes_starred ON notes (stars) WHERE stars > 0;
CREATE INDEX notes_title ON notes (lower(title));
CREATE VIRTUAL TABLE notes_fts USING fts5 (title, body, content='notes', content_rowid='id');
CREATE TRIGGER notes_ai AFTER INSERT ON notes BEGIN
  INSERT INTO notes_fts (rowid, title, body) VALUES (new.id, new.title, new.body);
END;
CREATE TRIGGER notes_ad AFTER DELETE ON notes BEGIN
  INSERT INTO notes_fts (notes_fts, rowid, title, body) VALUES ('delete', old.id, old.title, old.body);
END;
CREATE TRIGGER notes_au AFTER UPDATE ON notes BEGIN
  INSERT INTO notes_fts (notes_fts, rowid, title, body) VALUES ('delete', old.id, old.title, old.body);
  INSERT INTO notes_fts (rowid, title, body) VALUES (new.id, new.title, new.body);
END;
CREATE TABLE attachments (id INTEGER PRIMARY KEY, note INTEGER NOT NULL REFERENCES notes (id) ON DELETE CASCADE,
  file TEXT);
CREATE TRIGGER attachments_ai AFTER INSERT ON attachments BEGIN
  UPDATE notes SET stars = min(stars + 1, 5) WHERE id = new.note;
END;
CREATE VIEW starred AS SELECT id, title, stars FROM notes WHERE stars > 0;
INSERT INTO folders VALUES (1, 'inbox'), (2, 'work');
INSERT INTO notes (folder, title, body, slug, stars) VALUES
  (1, 'Shopping', 'apples and pears', 'shopping', 0), (1, 'Ideas', 'a kiwi garden', 'ideas', 2),
  (2, 'Plan', 'pears for the team', 'plan', 0), (2, 'Gone', 'deleted soon', 'gone', 0),
  (2, 'Last', 'also deleted', 'last', 0);
DELETE FROM notes WHERE id >= 4;
INSERT INTO attachments (note, file) VALUES (1, 'list.txt'), (2, 'sketch.png'), (3, 'plan.pdf');

CREATE TABLE messages (sender TEXT, text TEXT, spare TEXT);
CREATE VIRTUAL TABLE messages_fts USING fts5 (text, content='messages');
CREATE TRIGGER messages_ai AFTER INSERT ON messages BEGIN
  INSERT INTO messages_fts (rowid, text) VALUES (new.rowid, new.text);
END;
CREATE TRIGGER messages_ad AFTER DELETE ON messages BEGIN
  INSERT INTO messages_fts (messages_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
END;
CREATE TRIGGER messages_au AFTER UPDATE ON messages BEGIN
  INSERT INTO messages_fts (messages_fts, rowid, text) VALUES ('delete', old.rowid, old.text);
  INSERT INTO messages_fts (rowid, text) VALUES (new.rowid, new.text);
END;
INSERT INTO messages (sender, text) VALUES ('ann', 'kiwi pie'), ('bob', 'spam'), ('cy', 'kiwi jam'), ('dee', 'plum');
DELETE FROM messages WHERE sender = 'bob';

CREATE TABLE tags (name TEXT PRIMARY KEY, color INTEGER,
  note INTEGER REFERENCES notes (id) ON DELETE CASCADE, spare TEXT) WITHOUT ROWID;
INSERT INTO tags (name, color, note) VALUES ('red', 1, 1), ('blue', 2, 2);
CREATE TABLE settings (key TEXT PRIMARY KEY, value ANY, level INTEGER, spare TEXT) STRICT;
INSERT INTO settings (key, value, level) VALUES ('theme', 'dark', 1), ('size', 12, 2);
)SQL";

// What every change must leave as it was: the objects that are not the
// table itself, the rows of the tables that depend on it, what the
// full-text indexes find, and the sequence.
const char* const kDependentsState = R"SQL(
SELECT type || ' ' || name || ': ' || sql FROM sqlite_master
  WHERE type IN ('index', 'trigger', 'view') AND sql IS NOT NULL ORDER BY name;
SELECT 'attachments ' || group_concat(id || '/' || note, ',') FROM attachments;
SELECT 'tags ' || group_concat(name || '/' || note, ',') FROM tags;
SELECT 'starred ' || group_concat(id || '/' || title, ',') FROM starred;
SELECT 'notes kiwi ' || group_concat(rowid) FROM notes_fts WHERE notes_fts MATCH 'kiwi';
SELECT 'notes pears ' || group_concat(rowid) FROM notes_fts WHERE notes_fts MATCH 'pears';
SELECT 'messages kiwi ' || group_concat(rowid) FROM messages_fts WHERE messages_fts MATCH 'kiwi';
SELECT 'notes kiwi text ' || group_concat(body) FROM notes_fts WHERE notes_fts MATCH 'kiwi';
SELECT 'messages kiwi text ' || group_concat(text) FROM messages_fts WHERE messages_fts MATCH 'kiwi';
SELECT 'sequence ' || group_concat(name || '=' || seq) FROM sqlite_sequence;
)SQL";

// The checks SQLite itself offers, after the change.
const char* const kDependentsChecks = R"SQL(
PRAGMA integrity_check;
PRAGMA foreign_key_check;
INSERT INTO notes_fts (notes_fts) VALUES ('integrity-check');
INSERT INTO messages_fts (messages_fts) VALUES ('integrity-check');
SELECT 'checked';
)SQL";

// Gives each test a folder that can hold several files, and points path, dbc and client at the
// newest one. makeFile has to run before any of the three is used.
class SQLiteRebuildDependentsTest : public ::testing::Test {
protected:
    // The preferences are one shared instance for the whole process, so a setting left changed
    // would reach the tests that run later. This runs even when an ASSERT ends the test early.
    void TearDown() override { MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(savedForeignKeys); }

    // Each call needs a name not used before in this folder: the schema's CREATE TABLE statements
    // fail on a file that already has the tables.
    void makeFile(const QString& name)
    {
        path = folder.filePath(name);
        // The schema prints nothing when it succeeds, and a failure comes back as text starting
        // with "error: ", so comparing with an empty string covers both.
        ASSERT_EQ(dependentsShell(path, QString::fromUtf8(kDependentsSchema)), QString());
        dbc = detailsFor(path);
        client = SQLiteClient::make(dbc);
    }
    // Finds a column by its exact name, case included, and answers -1 when there is none.
    static qsizetype columnIndex(const std::shared_ptr<SQLiteTable>& table, const QString& name)
    {
        for (qsizetype i = 0; i < table->columns().size(); ++i) {
            if (table->columns()[i]->name() == name)
                return i;
        }
        return -1;
    }

    // Declared first and so destroyed last: the fixture lets go of client and dbc before the
    // folder and its files are removed.
    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc;
    std::shared_ptr<SQLiteClient> client;
    // Read while the fixture is built, before a test body can change the setting.
    bool savedForeignKeys = MorrowApplicationPreferences::sharedInstance().enforceForeignKeys();
};

} // namespace

TEST_F(SQLiteRebuildDependentsTest, EveryEditOfEveryKindOfTableKeepsWhatDependsOnIt)
{
    // With foreign keys enforced, dropping a table first deletes its rows, and for notes that
    // delete would cascade into attachments and tags. A rebuild that did not prevent it would show
    // up as missing rows in the state compared below.
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    enum class Edit { Add, Rename, Retype, Drop, Move };
    struct Case {
        const char* table;
        Edit edit;
        const char* column; // the column edited ("spare" unless said)
        const char* type;   // the new type of a retyped column
    };
    // Every table gets all five edits, and notes a second rename, of slug, which is part of a
    // UNIQUE constraint. The columns edited are ones that no view, trigger or full-text table of
    // the schema reads, so every edit is expected to succeed.
    const Case cases[] = {
        {"notes", Edit::Add, "", ""},           {"notes", Edit::Rename, "spare", ""},
        {"notes", Edit::Retype, "spare", "VARCHAR(40)"}, {"notes", Edit::Drop, "spare", ""},
        {"notes", Edit::Move, "spare", ""},     {"notes", Edit::Rename, "slug", ""},
        {"messages", Edit::Add, "", ""},        {"messages", Edit::Rename, "sender", ""},
        {"messages", Edit::Retype, "spare", "VARCHAR(40)"}, {"messages", Edit::Drop, "spare", ""},
        {"messages", Edit::Move, "spare", ""},
        {"tags", Edit::Add, "", ""},            {"tags", Edit::Rename, "color", ""},
        {"tags", Edit::Retype, "color", "SMALLINT"}, {"tags", Edit::Drop, "spare", ""},
        {"tags", Edit::Move, "spare", ""},
        {"settings", Edit::Add, "", ""},        {"settings", Edit::Rename, "level", ""},
        {"settings", Edit::Retype, "level", "TEXT"}, {"settings", Edit::Drop, "spare", ""},
        {"settings", Edit::Move, "spare", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString column = QString::fromUtf8(c.column);
        // The edit appears as its number in the enum, from 0 for Add to 4 for Move.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(table).arg(int(c.edit)).arg(column).toStdString());
        makeFile(QStringLiteral("case%1.sqlite").arg(++n));
        // The rowid is read along with the columns, so a rebuild that numbers the rows anew fails
        // even if every value is right. A table WITHOUT ROWID has none to select, so tags is
        // ordered by its key instead.
        const QString rowsQuery = QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid;").arg(table);
        const QString plainRowsQuery = QStringLiteral("SELECT * FROM %1 ORDER BY name;").arg(table);
        const QString state = dependentsShell(path, QString::fromUtf8(kDependentsState));
        const bool withoutRowId = table == QStringLiteral("tags");
        const QString rowsBefore = dependentsShell(path, withoutRowId ? plainRowsQuery : rowsQuery);

        // The table as stored must stay untouched, because updateTable takes both it and the
        // edited copy.
        const auto stored = storedTable(dbc, table);
        ASSERT_TRUE(stored);
        auto edited = editedCopy(stored);
        // Says what becomes of columns whose names differ between the two tables: a renamed column
        // maps its old name to the new one, an added column maps to QBNull. The other edits leave
        // it empty.
        QVariantMap mapping;
        QString expectedRows = rowsBefore;
        switch (c.edit) {
        case Edit::Add: {
            auto added = edited->addDefaultColumn(QStringLiteral("added"));
            added->setDataType(QStringLiteral("TEXT"));
            added->setDataTypeLength(QString());
            mapping.insert(QStringLiteral("added"), QBNull());
            // The new column is last and NULL, which the shell prints as nothing after a
            // separator: 1|theme|dark|1| becomes 1|theme|dark|1||.
            QStringList lines = rowsBefore.split(u'\n');
            for (QString& line : lines)
                line += u'|';
            expectedRows = lines.join(u'\n');
            break;
        }
        // The expected rows stay as they were, since the shell prints values without column names.
        case Edit::Rename:
            edited->renameColumn(column, QStringLiteral("renamed"));
            mapping.insert(column, QStringLiteral("renamed"));
            break;
        // The expected rows stay here too. Even settings.level, which goes from INTEGER to TEXT,
        // prints its 1 and 2 the same way.
        case Edit::Retype: {
            const QString type = QString::fromUtf8(c.type);
            const auto at = columnIndex(edited, column);
            ASSERT_GE(at, 0);
            // The model keeps a type and its length apart. VARCHAR(40) gives VARCHAR and, after
            // the last character of "40)" is cut, 40; SMALLINT has no parenthesis and gets an
            // empty length.
            const qsizetype open = type.indexOf(u'(');
            edited->columns()[at]->setDataType(open < 0 ? type : type.left(open));
            edited->columns()[at]->setDataTypeLength(open < 0 ? QString() : type.mid(open + 1).chopped(1));
            break;
        }
        case Edit::Drop: {
            const auto at = columnIndex(edited, column);
            ASSERT_GE(at, 0);
            edited->removeColumnAtIndex(at);
            // Every dropped column is spare, the last one in its table and NULL in every row, so
            // only the separator at the end goes: 1|theme|dark|1| becomes 1|theme|dark|1.
            QStringList lines = rowsBefore.split(u'\n');
            for (QString& line : lines)
                line.chop(1); // the empty spare at the end
            expectedRows = lines.join(u'\n');
            break;
        }
        case Edit::Move: {
            auto columns = edited->columns();
            const auto at = columnIndex(edited, column);
            ASSERT_GE(at, 0);
            // Only the order in the model changes. The rows expected for this are worked out after
            // the update.
            columns.move(at, 0);
            edited->setColumns(columns);
            break;
        }
        }

        QBError error;
        const bool updated = SQLiteTableManager::updateTable(stored, edited, client, mapping, &error);
        EXPECT_TRUE(updated) << error.localizedDescription().toStdString();
        // Ends this case only; the remaining ones still run on files of their own.
        if (!updated)
            continue;

        QString stateAfter = dependentsShell(path, QString::fromUtf8(kDependentsState));
        // Stored SQL may follow a rename, so the new name is turned back before the comparison.
        // Any other difference is a failure.
        if (c.edit == Edit::Rename)
            stateAfter.replace(QStringLiteral("renamed"), column);
        EXPECT_EQ(stateAfter.toStdString(), state.toStdString());
        if (c.edit == Edit::Move) {
            // The rows are the same, their spare (empty) first.
            QStringList lines = rowsBefore.split(u'\n');
            for (QString& line : lines) {
                line.chop(1);
                // The rowid is no column of the table and stays in front of the moved one.
                // 1|theme|dark|1| loses its last separator and gets one at position 2, giving
                // 1||theme|dark|1. Rows of tags have no rowid, so blue|2|2| becomes |blue|2|2.
                const int after = withoutRowId ? 0 : int(line.indexOf(u'|')) + 1;
                line.insert(after, u'|');
            }
            expectedRows = lines.join(u'\n');
        }
        EXPECT_EQ(dependentsShell(path, withoutRowId ? plainRowsQuery : rowsQuery).toStdString(),
                  expectedRows.toStdString());
        // integrity_check prints ok, while foreign_key_check and the two full-text checks print
        // nothing unless they find something. A failing one puts a further line or an error in
        // place of this text.
        EXPECT_EQ(dependentsShell(path, QString::fromUtf8(kDependentsChecks)).toStdString(), "ok\nchecked");
    }
}

// A change that would leave a view, a trigger or a full-text table unable
// to read what it names is refused with SQLite's reason, and the file is as
// it was.
TEST_F(SQLiteRebuildDependentsTest, AnEditThatWouldBreakADependentIsRefusedAndChangesNothing)
{
    struct Case {
        const char* table;
        const char* column;
        const char* renameTo; // dropped when null
        const char* reason;
    };
    const Case cases[] = {
        // Read by a view only.
        {"messages", "sender", nullptr, "error in view senders: no such column: sender"},
        // Read by the table's own triggers and its full-text table.
        {"messages", "text", nullptr, "no such column: new.text"},
        // Read by the full-text table by its name, which SQLite's rename
        // does not carry into the virtual table.
        {"messages", "text", "content", "error in virtual table messages_fts: no such column: T.text"},
        {"notes", "title", "heading", "error in virtual table notes_fts: no such column: T.title"},
        // Read by a partial index, a view and another table's trigger.
        {"notes", "stars", nullptr, "no such column: stars"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString table = QString::fromUtf8(c.table);
        const QString column = QString::fromUtf8(c.column);
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(table, column).toStdString());
        makeFile(QStringLiteral("refused%1.sqlite").arg(++n));
        // Nothing in the shared schema reads sender, so dropping it would go through. This view
        // makes it a column with a dependent.
        ASSERT_EQ(dependentsShell(path, QStringLiteral("CREATE VIEW senders AS SELECT sender FROM messages;")),
                  QString());
        // Takes in the whole of sqlite_master, tables included, unlike kDependentsState. A changed
        // definition or a temporary table left behind by a stopped rebuild would show here.
        const QString everything = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name;"
                                                  "SELECT rowid, * FROM %1 ORDER BY rowid;")
                                       .arg(table);
        const QString before = dependentsShell(path, everything);

        const auto stored = storedTable(dbc, table);
        ASSERT_TRUE(stored);
        auto edited = editedCopy(stored);
        QVariantMap mapping;
        // The mapping is needed only on this branch, for the renamed and the added column; a drop
        // passes it empty.
        if (c.renameTo) {
            edited->renameColumn(column, QString::fromUtf8(c.renameTo));
            mapping.insert(column, QString::fromUtf8(c.renameTo));
            // With another edit, so that the table is rebuilt.
            edited->addDefaultColumn(QStringLiteral("added"));
            mapping.insert(QStringLiteral("added"), QBNull());
        } else {
            edited->removeColumnAtIndex(columnIndex(edited, column));
        }
        QBError error;
        EXPECT_FALSE(SQLiteTableManager::updateTable(stored, edited, client, mapping, &error));
        // SQLite's reason only has to be a part of the description, so the text around it is free
        // to differ.
        EXPECT_TRUE(error.localizedDescription().contains(QString::fromUtf8(c.reason)))
            << error.localizedDescription().toStdString();
        // The rebuild may have run some of its statements before SQLite refused one, so this also
        // shows that those were undone.
        EXPECT_EQ(dependentsShell(path, everything).toStdString(), before.toStdString());
        // The full-text indexes must still pass their own checks after the refusal.
        EXPECT_EQ(dependentsShell(path, QString::fromUtf8(kDependentsChecks)).toStdString(), "ok\nchecked");
    }
}

// A table renamed as the designer and the tree rename it, with every
// consequence offered applied: what names it follows and still runs, a
// trigger of a table rebuilt for its key included. A full-text table reads
// its table by a name no rename can carry: that rename is refused.
TEST_F(SQLiteRebuildDependentsTest, RenamingATableThatOthersNameKeepsThemRunningOrIsRefused)
{
    MorrowApplicationPreferences::sharedInstance().setEnforceForeignKeys(true);
    // folders is renamed with success and notes is refused, because notes_fts names notes as its
    // content table.
    for (const char* name : {"folders", "notes"}) {
        const QString table = QString::fromUtf8(name);
        SCOPED_TRACE(name);
        makeFile(table + QStringLiteral(".sqlite"));
        // The view reads folders through an alias and the trigger writes to it from notes, so both
        // have to follow the rename. The '.' the trigger adds makes its run visible in a folder's
        // name.
        ASSERT_EQ(dependentsShell(path, QStringLiteral("CREATE VIEW folder_names AS SELECT f.name FROM folders f;"
                                                       "CREATE TRIGGER notes_folder AFTER DELETE ON notes BEGIN "
                                                       "UPDATE folders SET name = name || '.' WHERE id = old.folder; "
                                                       "END;")),
                  QString());
        const QString everything = QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name;");
        const QString before = dependentsShell(path, everything);
        const auto stored = storedTable(dbc, table);
        ASSERT_TRUE(stored);
        const QString newName = table + QStringLiteral("_renamed");
        // The rename comes first and the statements for the dependents follow in the order the
        // records are given. The tables are read for this before any statement has run, so the
        // records are worked out from the old name.
        QStringList statements = stored->generateRenameTable(newName);
        for (const auto& change :
             SQLiteTableManager::changesForTableRename(stored, newName, SQLiteTableManager::tablesForDatabase(dbc), dbc))
            statements.append(change->queriesForChange(dbc));
        QBError error;
        // With VirtualTablesKeepWorking the whole change fails if a virtual table can no longer
        // read its content, as the notes pass shows.
        const bool renamed = SQLiteTableManager::executeStructureChange(
            statements, dbc, QStringLiteral("test"), SQLiteTableManager::Dependents::VirtualTablesKeepWorking, &error);
        // Stands before the branch because both a renamed and a refused file have to pass.
        EXPECT_EQ(dependentsShell(path, QString::fromUtf8(kDependentsChecks)).toStdString(), "ok\nchecked");
        if (table == QStringLiteral("notes")) {
            EXPECT_FALSE(renamed);
            EXPECT_TRUE(error.localizedDescription().contains(
                QStringLiteral("error in virtual table notes_fts: no such table: main.notes")))
                << error.localizedDescription().toStdString();
            EXPECT_EQ(dependentsShell(path, everything).toStdString(), before.toStdString());
            continue;
        }
        EXPECT_TRUE(renamed) << error.localizedDescription().toStdString();
        EXPECT_EQ(dependentsShell(path, QStringLiteral("PRAGMA foreign_keys = ON;"
                                                       "SELECT group_concat(name) FROM folder_names;"
                                                       "DELETE FROM notes WHERE id = 3;"
                                                       "SELECT group_concat(name) FROM folders_renamed;"
                                                       "SELECT count(*) FROM attachments;"))
                      .toStdString(),
                  "inbox,work\ninbox,work.\n2");
        // The key in the stored text of notes must name the new table, not just work by chance.
        EXPECT_EQ(dependentsShell(path, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'notes';"))
                      .contains(QStringLiteral("REFERENCES folders_renamed")),
                  true);
    }
}
