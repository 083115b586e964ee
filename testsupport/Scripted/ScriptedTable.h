#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class DatabaseResultSet;

// A table the scripted server keeps in its catalogue (ScriptedCatalogue.h),
// for the tests of what lists, reads and edits a server's tables.
struct ScriptedTable {
    QStringList columns;
    // The server's type names, as a driver reports them ("integer", "DECIMAL(38,10)").
    QStringList types;
    QStringList primaryKey;
    // Cells as the server sends them: qint64, QString, QBDecimal, QBNull().
    QList<QVariantList> rows;
    // Where the server keeps it: a database (when empty, it stands in every
    // database) and a schema.
    QString database{};
    QString schema = QStringLiteral("public");
    QString name{};

    // A cursor over the rows, at most limit of them when it is not negative;
    // its column types are the server's type names.
    std::shared_ptr<DatabaseResultSet> cursor(qsizetype limit = -1) const;
};
