/*
 * Checks that awkward names survive escaping and SQL building as names. An escaper's output is
 * read back into tokens and must give the original name; a statement is built once with the
 * dialect's plain name and once with each crafted name, and the two token lists must agree pair by
 * pair. expectSharedBuildersKeepNames feeds the builders common to the connectors through that
 * comparison.
 */
#include "Escaping/MorrowCraftedNames.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <gtest/gtest.h>

namespace MorrowCraftedNames {

namespace {

QString craftedKind(Token::Kind kind)
{
    switch (kind) {
    case Token::Kind::Word:
        return QStringLiteral("word");
    case Token::Kind::QuotedName:
        return QStringLiteral("quoted name");
    case Token::Kind::String:
        return QStringLiteral("string");
    case Token::Kind::Comment:
        return QStringLiteral("comment");
    case Token::Kind::Other:
        return QStringLiteral("symbol");
    case Token::Kind::Broken:
        return QStringLiteral("unreadable text");
    }
    // Reached only by a value outside the cases above; the failure message then lacks the kind.
    return {};
}

// Control characters shown as \uXXXX, so a failure message stays readable.
std::string craftedShown(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\n')
            shown += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown.toStdString();
}

// Whether a token of the text built for the crafted name is the token of the
// plain text with the plain name replaced.
bool craftedTokenMatches(const Dialect& dialect, const Token& plain, const Token& crafted, const QString& name)
{
    // Names are compared by value, not by spelling, so a bare word may become a quoted name. The
    // replace also covers names derived from the plain one: with items as plain name and a]b as
    // crafted name, items_id must become a]b_id. It works on any part of a name, so the plain name
    // must not occur inside a fixed word of the statement.
    if (isName(plain) && isName(crafted))
        return nameValue(dialect, crafted)
               == nameValue(dialect, plain).replace(dialect.plainName, name);
    if (plain.kind != crafted.kind)
        return false;
    switch (plain.kind) {
    // A literal without the plain name has to come out unchanged: the replace does nothing and the
    // second test is false.
    case Token::Kind::String:
        // A string made from the name may hold it escaped (OBJECT_ID('[a]]b]')):
        // it is one literal whatever it holds.
        return crafted.text == QString(plain.text).replace(dialect.plainName, name)
               || plain.text.contains(dialect.plainName);
    case Token::Kind::Comment:
        // Comments may name the table in any form; they stay one comment.
        return true;
    default:
        return crafted.text == plain.text;
    }
}

// The value goes from "old" to "new", but only a column that is not a key counts as modified, so a
// key and a plain column together describe one row with one change.
QBEditRowColumnPtr craftedEditColumn(const QString& name, bool key)
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("varchar"));
    column->setIsPrimaryKey(key);
    column->setIsNullable(true);
    column->setInitialColumnValue(QStringLiteral("old"));
    column->setColumnCurrentValue(QStringLiteral("new"));
    column->setHasBeenModified(!key);
    return column;
}

} // namespace

void expectEscaperKeepsNames(const Dialect& dialect, const MorrowEscapingProtocol& escaper)
{
    // Folded like the escaped name below, so that a bare Select is still found in a list that
    // holds SELECT.
    QStringList keywords;
    for (const QString& keyword : escaper.keywords())
        keywords.append(keyword.toCaseFolded());
    const QString plain = dialect.plainName;
    for (const auto& [title, name] : names()) {
        SCOPED_TRACE(dialect.title.toStdString() + ", " + title.toStdString());
        const QString escaped = escaper.escapeObject(name);
        const QList<Token> read = tokens(dialect, escaped);
        // Guards the read.first() calls below. A failed ASSERT leaves the function, so the names
        // after this one are not tried.
        ASSERT_EQ(read.size(), 1) << craftedShown(escaped);
        ASSERT_TRUE(isName(read.first())) << craftedShown(escaped);
        EXPECT_EQ(nameValue(dialect, read.first()), name) << craftedShown(escaped);
        // A name left unquoted must be usable bare: neither a keyword nor starting with a digit.
        // Quoted names need neither check.
        if (read.first().kind == Token::Kind::Word) {
            EXPECT_FALSE(keywords.contains(escaped.toCaseFolded())) << craftedShown(escaped);
            EXPECT_FALSE(escaped.front().isDigit()) << craftedShown(escaped);
        }

        // The crafted name is tried in the last place and in both. A dot inside it must stay part
        // of the name: items and a.b written bare would read as five tokens, not three.
        for (const QStringList& path : {QStringList{plain, name}, QStringList{name, name}}) {
            const QString written = escaper.escapeObjectPath(path);
            const QList<Token> parts = tokens(dialect, written);
            ASSERT_EQ(parts.size(), 3) << craftedShown(written);
            EXPECT_TRUE(isName(parts.at(0)) && isName(parts.at(2))) << craftedShown(written);
            EXPECT_EQ(parts.at(1).text, QStringLiteral(".")) << craftedShown(written);
            EXPECT_EQ(nameValue(dialect, parts.at(0)), path.at(0)) << craftedShown(written);
            EXPECT_EQ(nameValue(dialect, parts.at(2)), path.at(1)) << craftedShown(written);
        }
    }
}

void expectStatementKeepsNames(const Dialect& dialect, const QString& what,
                               const std::function<QString(const QString& name)>& build)
{
    expectStatementKeepsNames(dialect, what, build, names());
}

void expectStatementKeepsNames(const Dialect& dialect, const QString& what,
                               const std::function<QString(const QString& name)>& build,
                               const QList<QPair<QString, QString>>& crafted)
{
    // The reference for all crafted names, so build may let nothing but the name differ between
    // calls.
    const QString plainText = build(dialect.plainName);
    const QList<Token> plain = tokens(dialect, plainText);
    // An empty reference would match any builder that writes nothing, and plain.last() needs at
    // least one token.
    ASSERT_FALSE(plain.isEmpty()) << what.toStdString() << " wrote nothing for a plain name";
    ASSERT_NE(plain.last().kind, Token::Kind::Broken)
        << what.toStdString() << " is not readable SQL: " << craftedShown(plainText);
    for (const auto& [title, name] : crafted) {
        const QString text = build(name);
        const QList<Token> read = tokens(dialect, text);
        // Records the failure without leaving the function, so one run reports each crafted name
        // that fails.
        const auto failure = [&](const std::string& why) {
            ADD_FAILURE() << dialect.title.toStdString() << ", " << what.toStdString() << ", " << title.toStdString()
                          << ": " << why << "\n  wrote: " << craftedShown(text)
                          << "\n  for the plain name: " << craftedShown(plainText);
        };
        // Equal counts are also what makes read.at(i) valid in the loop below. A name that ends
        // its quoting early usually shows up here, as its rest is read as extra tokens.
        if (read.size() != plain.size()) {
            failure("the name changed the statement's shape");
            continue;
        }
        for (qsizetype i = 0; i < plain.size(); ++i) {
            if (!craftedTokenMatches(dialect, plain.at(i), read.at(i), name)) {
                failure("the " + craftedKind(read.at(i).kind).toStdString() + " "
                        + craftedShown(read.at(i).text) + " stands where the plain text has the "
                        + craftedKind(plain.at(i).kind).toStdString() + " " + craftedShown(plain.at(i).text));
                // One report per name: after the first mismatch the later ones would mostly repeat
                // it.
                break;
            }
        }
    }
}

void expectSharedBuildersKeepNames(const Dialect& dialect, const std::shared_ptr<MorrowDBC>& dbc,
                                   const QStringList& parents)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    ASSERT_TRUE(escaper);
    // A failed ASSERT inside this call ends only the call, so the builders below are still
    // checked.
    expectStatementKeepsNames(dialect, QStringLiteral("the tree's SELECT"), [&](const QString& name) -> QString {
        // A template that cannot be filled gives an empty text, which fails as "wrote nothing" for
        // the plain name and as a changed shape for a crafted one.
        return MorrowQueryTemplate::fill(QStringLiteral("SELECT * FROM {TABLE_PATH}"),
                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(parents + QStringList{name})}},
                                         *escaper)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("the grid's DELETE"), [&](const QString& name) -> QString {
        // The name stands both as the last part of the table path and as a column, so both places
        // are checked in one statement.
        return MorrowDeleteRowsScript::statements(*escaper, parents + QStringList{name}, {name, QStringLiteral("id")},
                                                  {{QStringLiteral("a"), 1}})
            .join(u'\n');
    });
    // Connectors without an edit-row helper end here, with the SELECT and DELETE checked.
    if (!dbc->createEditRowHelper())
        return;
    expectStatementKeepsNames(dialect, QStringLiteral("the edit-row UPDATE and INSERT"), [&](const QString& name) -> QString {
        // A new helper for each name, so no path or columns carry over from the previous one.
        const std::shared_ptr<QBEditRowHelper> helper = dbc->createEditRowHelper();
        helper->setTablePath(parents + QStringList{name});
        helper->setTableColumns({craftedEditColumn(name + QStringLiteral("_id"), true), craftedEditColumn(name, false)});
        // Both statements are read as one text, so a quote left open in the UPDATE would swallow
        // the INSERT and change the token count.
        return helper->generateUpdate() + u'\n' + helper->generateInsert();
    });
}

} // namespace MorrowCraftedNames
