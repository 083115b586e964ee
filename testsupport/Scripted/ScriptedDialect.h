#pragma once

#include <QStringList>

#include <memory>

class MorrowEscapingProtocol;
class SQLMetadataTokenizerOptions;

// The scripted connector's SQL dialect: standard SQL as MorrowCore reads it.
// "--" and "/* */" comments (not nested, no "#"), no backslash escapes in
// strings, identifiers in double quotes, the shared keyword list. The
// scripted details answer these, so tests of the editor, the splitter, the
// grid's scripts and the tree need no real connector's dialect.
namespace ScriptedDialect {
// A new set of splitter options on every call (a splitter may cancel its own).
std::shared_ptr<SQLMetadataTokenizerOptions> preParserOptions();
// The one shared escaper: "name", "odd ""name""", 'it''s'.
std::shared_ptr<MorrowEscapingProtocol> escaper();
const QStringList& keywords();
const QStringList& functions();
const QStringList& functionsAndKeywords();
} // namespace ScriptedDialect
