#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowEscapingProtocol;

// Names a server or a file may hand us that try to end the identifier they
// stand in (quote characters at the start, the end and inside, statement
// ends, comments, line breaks, NUL, dots, backslashes, other scripts), and a
// reader of SQL text by one dialect's rules, written apart from the escapers,
// to check that whatever a builder writes names exactly the name it was given.
namespace MorrowCraftedNames {

// How one dialect reads identifiers, literals and comments.
struct Dialect {
    QString title;
    // Quote pairs of identifiers; a doubled closing character stands for one.
    QList<QPair<QChar, QChar>> nameQuotes;
    // Inside quoted identifiers a backslash takes the next character (ClickHouse).
    bool nameBackslashes = false;
    // Characters that open and close a string literal.
    QString stringQuotes = QStringLiteral("'");
    // Inside a literal a backslash escapes (MySQL by default, ClickHouse, Snowflake).
    bool stringBackslashes = false;
    // "#" starts a comment to the end of the line (MySQL).
    bool hashComments = false;
    // A "/*" inside a block comment opens one more, each closed by its own
    // "*/" (PostgreSQL, SQL Server).
    bool nestedComments = false;
    // A character set introducer before a literal, "_utf8mb4 X'…'" or
    // "_utf8mb4'…'", makes one string with it (MySQL); hex digits are read
    // as the UTF-8 of the text.
    bool charsetIntroducers = false;
    // How a bare word is read as a name.
    enum class Fold { None, Lower, Upper } fold = Fold::None;
    // Characters besides letters, digits and "_" that a bare word holds.
    QString wordCharacters = QStringLiteral("$");
    // Only ASCII letters make bare words; other letters need quotes.
    bool asciiWords = false;
    // The name the builders are first given: a bare word of the dialect.
    QString plainName = QStringLiteral("crafttarget");
};

Dialect mysql(bool noBackslashEscapes = false);
Dialect postgres();
Dialect sqlServer();
Dialect oracle();
Dialect clickHouse();
Dialect snowflake();
Dialect sqlite();
// The base escaper's quoting (backticks), which MongoDB keeps.
Dialect backticks();

// The crafted names, each with a short title for failure messages.
QList<QPair<QString, QString>> names();

struct Token {
    enum class Kind { Word, QuotedName, String, Comment, Other, Broken };
    Kind kind = Kind::Other;
    // A word as written, a quoted name or a string decoded, a comment's text.
    QString text;
};

// The statement as the dialect reads it, whitespace left out. Text the
// dialect cannot read (an unterminated quote) ends in a Broken token.
QList<Token> tokens(const Dialect& dialect, const QString& sql);

// The name a Word or QuotedName token stands for (a word folded as the
// dialect folds bare names); whether the token is one of those.
QString nameValue(const Dialect& dialect, const Token& token);
bool isName(const Token& token);

// The name one identifier text stands for (a bare word folded as the dialect
// folds it), or nothing when the text is not exactly one identifier.
std::optional<QString> decodeName(const Dialect& dialect, const QString& text);

// escapeObject and escapeObjectPath of every crafted name decode to exactly
// the name (and path) given, and a bare result is neither a keyword nor a
// number.
void expectEscaperKeepsNames(const Dialect& dialect, const MorrowEscapingProtocol& escaper);

// The builder's text for every crafted name reads as its text for the plain
// name with only that name changed: same statements, same tokens, the name
// (also inside a derived name or a string) exactly the one given.
void expectStatementKeepsNames(const Dialect& dialect, const QString& what,
                               const std::function<QString(const QString& name)>& build);
// The same over the names given (for a store that cannot hold some of
// them, such as a NUL through a C interface).
void expectStatementKeepsNames(const Dialect& dialect, const QString& what,
                               const std::function<QString(const QString& name)>& build,
                               const QList<QPair<QString, QString>>& crafted);

// The statements shared code builds with the details' escaper and helpers for
// the table parents + name: the tree's SELECT, the grid's DELETE of rows and
// the edit-row helper's UPDATE and INSERT (a key column and an edited one,
// both named after the table).
void expectSharedBuildersKeepNames(const Dialect& dialect, const std::shared_ptr<MorrowDBC>& dbc,
                                   const QStringList& parents);

} // namespace MorrowCraftedNames
