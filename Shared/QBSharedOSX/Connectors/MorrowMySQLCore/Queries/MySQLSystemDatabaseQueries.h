#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <memory>

// The MySQL connector's catalogue queries by title. Two lists: the main one
// (MySQL 5.7 and 8, MariaDB 10) and one of SHOW statements that wins for
// servers of version 4 or older, as the version cache records them for the
// details' connection id; an empty MySQL 4 text falls back to the main one.
// Placeholders: {DATABASE_NAME}, {TABLE_NAME} and {CHARACTER_SET} stand in
// literal positions, {DATABASE_IDENTIFIER} and {TABLE_IDENTIFIER} in name
// positions, {TABLE_PATH} for a table that may be qualified by its database
// (fill them with MorrowQueryTemplate).
class MORROWMYSQLCORE_EXPORT MySQLSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    static inline const QString resource = QStringLiteral(":/MorrowMySQLCore/MySQLBackingQueries.json");
    static inline const QString mySQL4Resource = QStringLiteral(":/MorrowMySQLCore/MySQL4BackingQueries.json");

    explicit MySQLSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~MySQLSystemDatabaseQueries() override;

    bool hasQueryByTitle(const QString& title) const override;
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override;

private:
    bool isMySQL4OrOlder() const;

    const std::shared_ptr<MorrowDBC> m_dbc;
};
