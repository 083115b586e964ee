#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowSpecializedEscapingProtocol.h>

#include <string>

// How names and values are written into MySQL statements: names in
// backticks (inner backticks doubled) when MySQL could read them otherwise
// (keywords, other characters, anything not starting with a letter or "_",
// which includes every name MySQL reads as a number: 2024, 1e5, 0x1F), a name
// that starts with a backtick too; texts as literals with quotes doubled and,
// unless the server runs with NO_BACKSLASH_ESCAPES, backslashes doubled; bytes
// as 0x hex. With backslash escapes, a carriage return and a NUL are
// written as escapes too: the mariadb client drops the CR of a CR LF and
// refuses a NUL in a script it reads. Only the null marker is NULL: the text "NULL" stays a quoted
// literal.
class MORROWMYSQLCORE_EXPORT MySQLEscaper : public SQLEscaper, public MorrowSpecializedEscapingProtocol {
public:
    // How a text literal is written.
    enum class Literals {
        // For a session reading backslash escapes (the default sql_mode).
        BackslashEscapes,
        // For a session with NO_BACKSLASH_ESCAPES: a backslash is an
        // ordinary character.
        NoBackslashEscapes,
        // For a session in either mode: texts holding a backslash, a CR or a
        // NUL as utf8mb4 hex (_utf8mb4 X'…'), the others with quotes
        // doubled, both of which read the same whatever the session's mode.
        // Sessions of one connection may differ (the server's global mode
        // changed between their connects), and a statement is written before
        // the session that runs it is known.
        EitherMode,
    };
    explicit MySQLEscaper(const QStringList& keywords, Literals literals = Literals::BackslashEscapes);
    ~MySQLEscaper() override;

    Literals literals() const { return m_literals; }
    std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const override;
    QString escapeStringLiteral(const QString& text) const override;
    // A UTF-8 text's literal with backslash escapes, appended in UTF-8: the
    // UTF-8 of escapeStringLiteral's in that mode.
    static void appendBackslashLiteral(std::string& script, const char* utf8, qsizetype length);
    // A two-part path loses its database part.
    QStringList removeDatabaseFromObjectPath(const QStringList& parts) const override;
    // A three-part path gives its first part as the database; otherwise the
    // database is cleared and the path stays.
    QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const override;

    // The dialect's words that a name must be quoted for, in lower case:
    // the keywords of escapeObjectWhereNeeded.
    static const QStringList& reservedWords();

private:
    const Literals m_literals;
};
