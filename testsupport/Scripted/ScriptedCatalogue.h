#pragma once

#include "ScriptedTable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <mutex>
#include <optional>

class DatabaseResultSet;
class QBError;

// A server-shaped catalogue for the scripted connector: databases holding
// schemas holding tables, with columns, keys and rows. A scripted server
// that has one answers from it the catalogue queries of the scripted
// details' query loader (the tree's and the picker's), "SELECT * FROM"
// a table (optionally with LIMIT), and the statements that change rows,
// UPDATE table SET column = literal, ... WHERE column = literal AND ...
// and DELETE FROM table WHERE column = literal AND ..., which it records and
// applies. Every other statement goes on to the script language. Names are
// matched exactly, quoted ("name") or bare; the current schema is "public".
//
// Shared by the clients of one server: every operation takes the lock.
class ScriptedCatalogue {
public:
    explicit ScriptedCatalogue(QList<ScriptedTable> tables = {});

    // sales.public: customers (id key, name, country) and orders (id key,
    // customer_id, total); sales.archive: orders_2019; stock.public: items.
    static std::shared_ptr<ScriptedCatalogue> sample();
    // The catalogue queries by title, with {DATABASE_NAME}, {SCHEMA_NAME}
    // and {TABLE_NAME} placeholders.
    static const QHash<QString, QString>& queries();

    QStringList databases() const;
    QStringList schemas(const QString& database) const;
    QStringList tables(const QString& database, const QString& schema) const;
    // The table a path names (table, schema.table or database.schema.table).
    std::optional<ScriptedTable> table(const QStringList& path, const QString& currentDatabase) const;
    void addTable(ScriptedTable table);
    // The UPDATE and DELETE statements received, as they came.
    QStringList updates() const;

    // The cursor of a statement the catalogue answers, with *handled set;
    // *handled false (and null) for any other statement. An unknown table or
    // column is an error with a null cursor.
    std::shared_ptr<DatabaseResultSet> answer(const QString& sql, const QString& currentDatabase, bool* handled,
                                              QBError* error);

private:
    ScriptedTable* findTable(const QStringList& path, const QString& currentDatabase);
    const ScriptedTable* findTable(const QStringList& path, const QString& currentDatabase) const;
    std::shared_ptr<DatabaseResultSet> change(const QString& sql, const QString& currentDatabase, QBError* error);

    mutable std::mutex m_mutex;
    QList<ScriptedTable> m_tables;
    QStringList m_updates;
};
