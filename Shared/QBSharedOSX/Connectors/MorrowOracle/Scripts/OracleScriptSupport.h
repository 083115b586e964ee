#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// What the Oracle script generators share: named catalogue queries filled in
// one pass and read through the pool, the owner of a unit's path, the ending
// of a PL/SQL unit and the formatting of a source.
class MORROWORACLE_EXPORT OracleScriptSupport {
public:
    using Values = QHash<QString, MorrowQueryTemplateValue>;

    // Runs the named query on a pooled client and joins, row by row, the
    // texts of the first `columns` columns with nothing between them (a
    // source comes in pieces, each with its own line breaks). With
    // trimEachPiece each piece loses its leading and trailing white space.
    // Nothing with the error when the query could not be filled or run; an
    // empty text when it gave no rows.
    static std::optional<QString> readJoined(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                             const Values& values, const QString& identifier, int columns,
                                             QBError* error, bool trimEachPiece = false);
    // The owner of an [owner, name] path as a literal; a one-name path (from
    // an older saved tree) is looked for in the session's current schema,
    // where an unqualified name resolves.
    static MorrowQueryTemplateValue ownerValue(const QStringList& path);
    static QString nameOf(const QStringList& path);
    // The prefix and the source, ended by a line holding "/", so the
    // splitter ends the unit there and never joins it with what follows.
    static QString unitScript(const QString& prefix, const QString& source);
    // The DROP, the separator and the CREATE; a missing or empty CREATE
    // comes back alone, so nothing is dropped that cannot be made again.
    static std::optional<QString> dropThenCreate(const QString& drop, const std::optional<QString>& create,
                                                 const QString& separator);
    // A source laid out by the query formatter with the user's preferences.
    static QString formatted(const std::shared_ptr<MorrowDBC>& dbc, const QString& source);
    // The source of a unit from ALL_SOURCE, its pieces joined in line order.
    static std::optional<QString> readUnitSource(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                 const QString& title, const QString& kind, const QString& identifier,
                                                 QBError* error);
    // The unit script of the source after the prefix; an empty or missing
    // source stays as it is: nothing is made of no source.
    static std::optional<QString> withUnitPrefix(const QString& prefix, const std::optional<QString>& source);
    // CREATE of a type from its source, or a comment that it could not be read.
    static QString typeCreateScript(const QStringList& type, const std::optional<QString>& source);
};
