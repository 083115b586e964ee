#pragma once

#include "MorrowSQLiteExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Reads and edits stored CREATE texts token by token, so that string
// literals, comments and longer names are never mistaken for a name.
class MORROWSQLITE_EXPORT SQLiteDefinitionText {
public:
    SQLiteDefinitionText() = delete;

    struct Lexeme {
        enum Kind { Word, Name, String, Punct, Other };
        Kind kind = Other;
        qsizetype location = 0;
        qsizetype length = 0;
        // Words as written; quoted names without their quotes; one character for Punct.
        QString text;
        bool isIdentifier() const { return kind == Word || kind == Name; }
        bool isWord(const char* word) const;
        bool isPunct(QChar c) const { return kind == Punct && text.size() == 1 && text.at(0) == c; }
    };

    // One FOREIGN KEY or REFERENCES clause of a CREATE TABLE text.
    struct ForeignKeyClause {
        QBRange range{0, 0};
        bool tableLevel = false;
        QStringList localColumns;
        QString targetTable;
        QStringList targetColumns;
        // "[NOT] DEFERRABLE [INITIALLY ...]" as written; empty when absent.
        QString deferrable;
        // Whether the clause is the key over these columns (letter case
        // ignored; empty target columns name the target's primary key).
        bool matches(const QStringList& local, const QString& table, const QStringList& targets) const;
    };

    // One column definition of a CREATE TABLE text.
    struct ColumnDefinition {
        QString name;
        // The whole definition as written.
        QString text;
        // Its CHECK constraints as written, each with its CONSTRAINT name.
        QStringList checks;
        // GENERATED ALWAYS AS, or the short AS form.
        bool generated = false;
    };
    // What a CREATE TABLE text declares that the table model does not read
    // from the catalogue.
    struct ColumnListClauses {
        // Every column definition, in order.
        QList<ColumnDefinition> columns;
        // The table-level CHECK constraints as written.
        QStringList checks;
    };

    // White space and comments are left out.
    static QList<Lexeme> lexemes(const QString& sql);

    // Every reference to the table `oldName` at or after `from` (any letter
    // case, bare or quoted, not behind a period, not a function call) becomes
    // `replacement`, quotes included.
    static QString replaceTableReferences(const QString& sql, qsizetype from, const QString& oldName,
                                          const QString& replacement);
    // The table name after each REFERENCES that names `oldName` becomes
    // `replacement`; *count gets the number of rewrites.
    static QString replaceForeignKeyTargets(const QString& sql, const QString& oldName, const QString& replacement,
                                            int* count = nullptr);
    static ColumnListClauses columnListClauses(const QString& sql);
    // The foreign keys of a CREATE TABLE text, column-level and table-level.
    static QList<ForeignKeyClause> foreignKeyClauses(const QString& sql);
    // The text without the given clauses (a table-level one with its comma).
    static QString removingClauses(const QString& sql, const QList<ForeignKeyClause>& clauses);
    // The text with the constraints appended to the column list of a CREATE
    // TABLE text, each on its own line; none when it has no column list.
    static std::optional<QString> appendingTableConstraints(const QString& sql, const QStringList& constraints);
    // A CREATE INDEX text with every reference to the column `oldName` in
    // its key list and WHERE clause made `replacement` (quotes included).
    static QString renamingIndexColumn(const QString& sql, const QString& oldName, const QString& replacement);
    // A stored CREATE INDEX text written with IF NOT EXISTS and, when it
    // names another table, on `escapedTableName` instead.
    static QString indexOnTable(const QString& sql, const QString& tableName, const QString& escapedTableName);
    // Every CREATE TRIGGER head written with IF NOT EXISTS (once).
    static QString triggerWithIfNotExists(const QString& sql);
    // The CREATE TABLE text under another name (already escaped); none when
    // the text has no recognisable head.
    static std::optional<QString> renamingCreatedTable(const QString& sql, const QString& escapedName);
};
