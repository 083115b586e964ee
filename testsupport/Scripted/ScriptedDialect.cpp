/*
 * Supplies the scripted dialect and lets ScriptedDBC answer through it. Keyword lists and the
 * escaper are built once and shared, while tokenizer options are made anew for each caller. The
 * escaper is built from the keyword list, so its first use also creates the keyword helper.
 */
#include "ScriptedDialect.h"

#include "ScriptedClient.h"

#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>

namespace {

const MorrowKeywordsHelper& scriptedKeywordsHelper()
{
    // The keywords every dialect shares, and no functions of an engine.
    static const MorrowKeywordsHelper helper{QString(), QString()};
    return helper;
}

} // namespace

namespace ScriptedDialect {

std::shared_ptr<SQLMetadataTokenizerOptions> preParserOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(false);
    options->setAllowNestedMultilineComments(false);
    options->setBackslashEscapesInStrings(false);
    return options;
}

std::shared_ptr<MorrowEscapingProtocol> escaper()
{
    // The initialiser runs once, so the quotes are in place before any caller sees the escaper.
    static const std::shared_ptr<SQLEscaper> shared = [] {
        auto made = std::make_shared<SQLEscaper>(keywords());
        made->setPreEscape(QStringLiteral("\""));
        made->setPostEscape(QStringLiteral("\""));
        return made;
    }();
    return shared;
}

const QStringList& keywords()
{
    return scriptedKeywordsHelper().keywords();
}

const QStringList& functions()
{
    return scriptedKeywordsHelper().functions();
}

const QStringList& functionsAndKeywords()
{
    return scriptedKeywordsHelper().functionsAndKeywords();
}

} // namespace ScriptedDialect

std::shared_ptr<SQLMetadataTokenizerOptions> ScriptedDBC::createPreParserOptions() const
{
    return ScriptedDialect::preParserOptions();
}

std::shared_ptr<QBQuerySplitter> ScriptedDBC::createQuerySplitter(bool requiresFullSplit)
{
    // shared_from_this() needs details that a shared_ptr owns; on a ScriptedDBC made on the stack
    // it throws std::bad_weak_ptr. The splitter gets its own options, so changing them does not
    // affect another splitter.
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<MorrowEscapingProtocol> ScriptedDBC::escaper() const
{
    return ScriptedDialect::escaper();
}

QStringList ScriptedDBC::sqlKeywords() const
{
    return ScriptedDialect::keywords();
}

QStringList ScriptedDBC::sqlFunctions() const
{
    return ScriptedDialect::functions();
}

QStringList ScriptedDBC::functionsAndKeywords() const
{
    return ScriptedDialect::functionsAndKeywords();
}

bool ScriptedDBC::isEqualToDatabaseConnectionDetails(const MorrowDBC& other) const
{
    // One saved connection, whichever database each copy is on.
    return connectionId() == other.connectionId();
}
