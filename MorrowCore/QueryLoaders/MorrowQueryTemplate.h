#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class MorrowEscapingProtocol;
class QBError;

// The value for one placeholder of a query template, and how the connector's
// escaper writes it into the SQL.
class MORROWCORE_EXPORT MorrowQueryTemplateValue {
public:
    enum class Kind {
        // escapeObject: a name where SQL expects an identifier.
        Identifier,
        // escapeObjectPath: a dotted path of names.
        ObjectPath,
        // escapeStringLiteral: a text as a quoted string literal.
        Literal,
        // SQL the caller built itself (an optional clause), written as it is;
        // never a name or value from a server or a file.
        Clause,
    };

    static MorrowQueryTemplateValue identifier(const QString& name);
    static MorrowQueryTemplateValue objectPath(const QStringList& path);
    static MorrowQueryTemplateValue literal(const QString& text);
    static MorrowQueryTemplateValue clause(const QString& sql);

    Kind kind() const { return m_kind; }
    QString escaped(const MorrowEscapingProtocol& escaper) const;

private:
    MorrowQueryTemplateValue(Kind kind, QStringList parts);

    Kind m_kind;
    QStringList m_parts;
};

// Fills the placeholders of a catalogue query text, such as
// "SELECT ... WHERE table_name = {TABLE_NAME}", in one pass: each {NAME}
// (a capital letter or "_", then capitals, digits and "_") is replaced by its
// value as the escaper writes it, and nothing a value brings in is read
// again, so a name holding "{SCHEMA}" stays that text.
//
// Placeholders count in SQL code only: inside a comment they are left as
// written, and one inside a quoted string or identifier is an error, since
// the value is quoted as it is written (the template's quoting would wrap a
// quoted value). The scan knows '...', "..." and `...` with doubled quotes,
// -- and /* */ comments; templates use no backslash escapes or dollar quotes.
// A placeholder without a value is an error; values the text does not use
// are ignored.
class MORROWCORE_EXPORT MorrowQueryTemplate {
public:
    static std::optional<QString> fill(const QString& text, const QHash<QString, MorrowQueryTemplateValue>& values,
                                       const MorrowEscapingProtocol& escaper, QBError* error = nullptr);
};
