#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>

#include <QList>
#include <QString>

#include <optional>

class MorrowDatabaseClient;

// Fills the metadata store with the schemas, tables, views and columns of
// every non-system schema. Everything is read first; only a read that
// succeeded replaces what the store held and stamps it.
class MORROWORACLE_EXPORT OracleMetadataLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                         QBError* error = nullptr) override;

    // One column of the completion listing, as the catalogue reads it.
    struct CompletionRow {
        QString owner;
        QString table;
        QString column;
        QString typeName;
        qint64 length = 0;
        // None when the query has no OBJECT_TYPE column.
        std::optional<bool> isView;
    };
    // The rows of "List_EntriesForAutocomplete", read on the client; the
    // error of the fill or of the run in the out-parameter. The completion
    // cache is filled from the same rows.
    static QList<CompletionRow> completionRows(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                               QBError* error);
};
