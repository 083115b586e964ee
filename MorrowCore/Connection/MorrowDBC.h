#pragma once

#include "MorrowCoreExport.h"
#include "SQL/SQLMetadataTokenizerOptions.h"

#include <QStringList>

#include <memory>

class MorrowEscapingProtocol;
class QBQuerySplitter;

// Connection details: one connection and the factory of its engine-specific
// helpers. Every connector subclasses it. This holds the operations that SQL
// text processing asks of it.
class MORROWCORE_EXPORT MorrowDBC {
public:
    virtual ~MorrowDBC();

    // The dialect's tokenizer options, new on every call.
    virtual SQLMetadataTokenizerOptionsPointer createPreParserOptions() const = 0;
    // A splitter over createPreParserOptions and these details, which must
    // outlive it; with requiresFullSplit it always splits the whole text.
    virtual std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) const = 0;
    // The connector's identifier and value escaper.
    virtual std::shared_ptr<MorrowEscapingProtocol> escaper() const = 0;
    // Schemas searched for unqualified names; none in the base.
    virtual QStringList defaultSchemas() const;
    // Whether temporary tables are the names that start with "#"; not in the base.
    virtual bool tempTablesHaveHashPrefix() const;
};
