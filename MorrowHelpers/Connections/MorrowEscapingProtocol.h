#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A connector's rules for writing names and values into SQL. Adopters are
// made from their reserved words (an ordered set, kept as a list without
// duplicates).
class MORROWHELPERS_EXPORT MorrowEscapingProtocol {
public:
    virtual ~MorrowEscapingProtocol();
    virtual QStringList keywords() const = 0;
    // The parts escaped and joined into one object path.
    virtual QString escapeObjectPath(const QStringList& parts) const = 0;
    // One name, escaped as needed. The text is always taken as a name, also
    // when it looks quoted already: names come from servers and files.
    virtual QString escapeObject(const QString& name) const = 0;
    // Text a user typed as SQL rather than a name (a path typed into a
    // field): a dialect may keep one whole quoted identifier as it is. Never
    // for names read from a catalogue.
    virtual QString escapeTypedObject(const QString& text) const;
    // A name as the editor writes one the user accepted from the completion
    // list: quoted only where the dialect would not read it bare (one of its
    // reserved words, letters it folds, special characters), so a column
    // named like a keyword of no standing ("name") stays as it reads. A
    // dialect without a list of its reserved words quotes every keyword, as
    // escapeObject does.
    virtual QString escapeObjectWhereNeeded(const QString& name) const;
    virtual QStringList unescapeTablePathsAsArray(const QStringList& paths) const = 0;
    virtual QString unescapeObject(const QString& name) const = 0;
    // The path without its leading database part.
    virtual QStringList removeDatabaseFromObjectPath(const QStringList& parts) const = 0;
    // The same, handing back the removed database name.
    virtual QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const = 0;
    // The value written as an SQL literal.
    virtual QString escapeColumnValue(const QVariant& value) const = 0;
    // A text written as a string literal, always quoted: unlike
    // escapeColumnValue, a text reading NULL stays a text. Single quotes
    // around it, each single quote inside doubled; dialects that also treat
    // backslashes specially override it.
    virtual QString escapeStringLiteral(const QString& text) const;
};
