/*
 * Replaces a table path in two passes. The first looks for the escaped dotted path as plain text
 * and checks each hit against the script's tokens. The second tokenizes the result afresh and
 * compares single words and quoted names with the old path, which also covers paths of one part.
 * Both put in the same escaped new path, and without a connection or an escaper the script comes
 * back unchanged.
 */
#include "MorrowReplaceTablePathInScriptHelper.h"

#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "SQL/SQLMetadataTokenizer.h"
#include "SQL/SQLParserTokenizerToken.h"
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <vector>

namespace {

// A token's range and kind, copied out so that many hits can be checked after tokenizing the
// script once.
struct PathTokenSpan {
    QBRange range;
    quint64 kind;
};

std::vector<PathTokenSpan> tokensOf(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    std::vector<PathTokenSpan> tokens;
    SQLMetadataTokenizer tokenizer(text, options);
    tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.push_back({token->range(), token->type()});
    });
    return tokens;
}

// Relies on the quoted-name kinds being consecutive in the enumeration, from double quotes to
// square brackets; a kind added between them would count as a quoted name too.
bool isQuotedName(quint64 kind)
{
    return kind >= SQLParsingStateDoubleQuoteString && kind <= SQLParsingStateSquareBracketQuoted;
}

// Whether text at [start, end) is outside comments and string literals and
// does not begin or end inside a quoted name.
bool standsInCode(const std::vector<PathTokenSpan>& tokens, qint64 start, qint64 end)
{
    // Expects tokens in text order: those ending before the hit are skipped, and the first one
    // starting at or after its end finishes the search.
    for (const PathTokenSpan& token : tokens) {
        if (token.range.end() <= start)
            continue;
        if (token.range.location >= end)
            break;
        if (token.kind == SQLParsingStateSingleLineCommentDashDash
            || token.kind == SQLParsingStateSingleLineCommentSlashSlash
            || token.kind == SQLParsingStateMultiLineComment || token.kind == SQLParsingStateSingleQuoteString)
            return false;
        // A hit may share its edges with a quoted name but not cut into it: "s"."t" is accepted as
        // a whole, while s.t inside "x s.t y" is refused.
        if (isQuotedName(token.kind)
            && ((start > token.range.location && start < token.range.end())
                || (end > token.range.location && end < token.range.end())))
            return false;
    }
    return true;
}

// Whether the character at the index would make a bare name longer: the
// path found there is then only the start or end of another name.
bool continuesName(const QString& text, qint64 index)
{
    // Outside the text nothing continues the name, so a path at the very start or end of the
    // script counts as complete.
    if (index < 0 || index >= text.size())
        return false;
    const QChar c = text.at(index);
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QString MorrowReplaceTablePathInScriptHelper::replaceTablePath(const QStringList& tablePath,
                                                               const QStringList& newTablePath, const QString& query,
                                                               const MorrowDBC* dbc) const
{
    if (!dbc)
        return query;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
    if (!escaper)
        return query;
    // The search uses this escaped spelling; a name quoted in another way is left to the second
    // pass, which compares unescaped parts.
    const QString escapedOld = escaper->escapeObjectPath(tablePath);
    const QStringList oldParts = escapedOld.split(u'.');
    // A quoted name is compared by the name it stands for.
    const QStringList unescapedOldParts = escaper->unescapeTablePathsAsArray(oldParts);
    const QString escapedNew = escaper->escapeObjectPath(newTablePath);
    const SQLMetadataTokenizerOptionsPointer options = dbc->createPreParserOptions();

    QString script = query;
    // A dotted path is first replaced as text wherever it stands in code.
    if (oldParts.size() > 1 && !escapedOld.isEmpty()) {
        const std::vector<PathTokenSpan> tokens = tokensOf(script, options);
        QString rewritten;
        qint64 copied = 0;
        qint64 found = script.indexOf(escapedOld);
        while (found >= 0) {
            // For the path s.t, the text s.t2 is refused because 2 continues the bare name, while
            // s.t.col is accepted because a dot does not. If the escaped path ends in a quote or
            // bracket, the character after it is not tested.
            const qint64 end = found + escapedOld.size();
            // A bare name at either end of the path must end there too.
            const bool longerName = (continuesName(escapedOld, 0) && continuesName(script, found - 1))
                                    || (continuesName(escapedOld, escapedOld.size() - 1) && continuesName(script, end));
            if (standsInCode(tokens, found, end) && !longerName) {
                rewritten += QStringView(script).mid(copied, found - copied);
                rewritten += escapedNew;
                copied = end;
                // The search goes on in the untouched script, so token ranges stay valid and the
                // inserted path is not searched in this pass.
                found = script.indexOf(escapedOld, end);
            } else {
                // Moves on by one character only, since a valid hit may overlap the refused one.
                found = script.indexOf(escapedOld, found + 1);
            }
        }
        rewritten += QStringView(script).mid(copied);
        script = rewritten;
    }

    // Edits go to a copy because token ranges refer to the script. The offset carries the length
    // change: after replacing t with copy, a word at 10 is edited at 13.
    QString output = script;
    qint64 offset = 0;
    // A candidate word matches when its leading parts equal the old path's.
    auto replaceCandidate = [&](QBRange range, const QString& compared, bool whole) {
        QStringList parts = compared.split(u'.');
        qint64 matchedLength = compared.size();
        // For s.t.col against s.t, dropping "col" and its dot takes the length from 7 to 3, so
        // only s.t is replaced and .col stays.
        while (parts.size() > oldParts.size()) {
            matchedLength -= parts.last().size() + 1;
            parts.removeLast();
        }
        if (parts != (whole ? unescapedOldParts : oldParts))
            return;
        // A quoted name is compared without its quotes but replaced with them, since the new path
        // brings its own escaping.
        const qint64 replacedLength = whole ? range.length : matchedLength;
        output.replace(range.location + offset, replacedLength, escapedNew);
        offset += escapedNew.size() - replacedLength;
    };

    // The dot is not among these delimiters, so a dotted name can arrive as one word and be
    // matched by its leading parts.
    QBWhitespaceTokenizer words(script, QStringLiteral(";:=\\/+-*,()"), true);
    SQLMetadataTokenizer tokenizer(script, options);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        const quint64 kind = token->type();
        const QBRange range = token->range();
        if (token->isComment() || kind == SQLParsingStateSingleQuoteString)
            return;
        if (isQuotedName(kind)) {
            const QString text = script.mid(range.location, range.length);
            replaceCandidate(range, text.size() >= 3 ? text.mid(1, text.size() - 2) : text, true);
            return;
        }
        words.enumerateTokensWithBlock(
            [&](const QBTokenizerTokenPointer& word, quint64, bool&) {
                const QBRange wordRange = word->range();
                replaceCandidate(wordRange, script.mid(wordRange.location, wordRange.length), false);
            },
            range);
    });
    return output;
}
