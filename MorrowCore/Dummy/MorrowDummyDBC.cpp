/*
 * Supplies connection details that need no server: fixed word lists, an escaper and a completion
 * helper live in function-local statics shared by all instances, while tokenizer options,
 * splitters and loaders are made afresh on each call. The keyword list serves completion and the
 * escaper alike, so a word added to it is also quoted when used as a name. The hash-prefix flag
 * reaches the splitter through the tokenizer options. Instances must be owned by a shared pointer
 * before they make a splitter or a result set helper, as both are handed shared_from_this().
 */
#include "Dummy/MorrowDummyDBC.h"

#include "Autocomplete/MorrowDummyAutocompleteHelper.h"
#include "Dummy/MorrowDummyClient.h"
#include "Escaping/SQLEscaper.h"
#include "Grid/MorrowDummyResultSetViewControllerHelper.h"
#include "QueryLoaders/MorrowStaticQueryLoader.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLMetadataTokenizerOptions.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>

namespace {

const QStringList& dummyKeywords()
{
    // Built on the first call and then kept; the language runs this initialisation once even when
    // several threads arrive together.
    static const QStringList keywords = QBArray::sortedIgnoringCase(QBArray::distinct(
        {QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("AS"), QStringLiteral("LIMIT"),
         QStringLiteral("WITH"), QStringLiteral("INNER"), QStringLiteral("JOIN"), QStringLiteral("ON"),
         QStringLiteral("WITH"), QStringLiteral("WHERE"), QStringLiteral("ORDER")}));
    return keywords;
}

const QStringList& dummyFunctions()
{
    static const QStringList functions{QStringLiteral("SUM")};
    return functions;
}

} // namespace

MorrowDummyDBC::MorrowDummyDBC()
{
    // Every new instance starts with the same identifier, so it cannot tell two of them apart.
    setConnectionId(QStringLiteral("MorrowDummyDBC"));
}

std::shared_ptr<MorrowDummyDBC> MorrowDummyDBC::make()
{
    // The helper is asked here and not in the constructor because the request takes a shared
    // pointer, which does not exist until construction is over. Instances made directly, as in
    // copyWithZone, send no request.
    auto dbc = std::make_shared<MorrowDummyDBC>();
    if (auto helper = dbc->sharedAutocompleteHelper())
        helper->doRequestEntriesForDBC(dbc);
    return dbc;
}

std::shared_ptr<QBAutocompleteHelper> MorrowDummyDBC::sharedAutocompleteHelper() const
{
    static const std::shared_ptr<QBAutocompleteHelper> helper =
        std::make_shared<MorrowDummyAutocompleteHelper>(100, 5);
    return helper;
}

MorrowDatabaseClientClass MorrowDummyDBC::databaseClientClass() const
{
    return MorrowDummyClient::clientClass();
}

QString MorrowDummyDBC::description() const
{
    return QStringLiteral("MorrowDummyDBC");
}

QString MorrowDummyDBC::database() const
{
    return QStringLiteral("SampleDatabase");
}

QStringList MorrowDummyDBC::sqlFunctions() const
{
    return dummyFunctions();
}

QStringList MorrowDummyDBC::sqlKeywords() const
{
    return dummyKeywords();
}

QStringList MorrowDummyDBC::functionsAndKeywords() const
{
    static const QStringList both = QBArray::sortedIgnoringCase(QBArray::distinct(dummyFunctions() + dummyKeywords()));
    return both;
}

std::shared_ptr<MorrowEscapingProtocol> MorrowDummyDBC::escaper() const
{
    // Keeps the backtick marks that SQLEscaper starts with, as nothing here sets others.
    static const std::shared_ptr<MorrowEscapingProtocol> shared = std::make_shared<SQLEscaper>(dummyKeywords());
    return shared;
}

std::shared_ptr<MorrowDBC> MorrowDummyDBC::copyWithZone() const
{
    auto copy = std::make_shared<MorrowDummyDBC>();
    copyBaseFieldsTo(*copy);
    // The flag belongs to this class, so the base's copying cannot carry it; a field added here
    // needs a line of its own too.
    copy->setTempTablesHaveHashPrefix(tempTablesHaveHashPrefix());
    return copy;
}

std::shared_ptr<SQLMetadataTokenizerOptions> MorrowDummyDBC::createPreParserOptions() const
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    // The two readings of "#" exclude each other: with the flag set, "#tmp" is a table name; with
    // the default false, it starts a comment.
    options->setHashMarksAreComments(!tempTablesHaveHashPrefix());
    options->setAllowNestedMultilineComments(false);
    options->setIncludeMSSQLVariables(false);
    return options;
}

std::shared_ptr<QBQuerySplitter> MorrowDummyDBC::createQuerySplitter(bool requiresFullSplit)
{
    // The options are a snapshot: changing the flag afterwards does not reach a splitter already
    // made.
    auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
    splitter->setRequiresFullSplit(requiresFullSplit);
    return splitter;
}

std::shared_ptr<MorrowResultSetViewControllerHelper> MorrowDummyDBC::createResultSetViewControllerHelper()
{
    return std::make_shared<MorrowDummyResultSetViewControllerHelper>(shared_from_this());
}

bool MorrowDummyDBC::doesCompletionNeedParent(const QBAutocompleteEntry&) const
{
    return false;
}

std::shared_ptr<QBQueryLoader> MorrowDummyDBC::queryLoaderForSelectFrom(const QStringList& tablePath, bool, quint64)
{
    // The column and limit arguments are ignored. The path {"main", "order"} gives SELECT * FROM
    // main.`order`, since ORDER is among the keywords.
    return std::make_shared<MorrowStaticQueryLoader>(
        QStringLiteral("SELECT * FROM %1").arg(escaper()->escapeObjectPath(tablePath)));
}

std::shared_ptr<QBQueryLoader> MorrowDummyDBC::queryLoaderForCreateTable(const QStringList&)
{
    // There is no statement to offer, so callers must test for null; the two drop forms below
    // answer the same.
    return nullptr;
}

std::shared_ptr<QBQueryLoader> MorrowDummyDBC::queryLoaderForDropAndCreateTable(const QStringList&)
{
    return nullptr;
}

std::shared_ptr<QBQueryLoader> MorrowDummyDBC::queryLoaderForDropTable(const QStringList&)
{
    return nullptr;
}

std::optional<QVariantList> MorrowDummyDBC::loadColumnsForTablePath(const QStringList&, QBError*)
{
    return std::nullopt;
}

std::shared_ptr<MorrowBulkInsertProtocol> MorrowDummyDBC::bulkInserterWithClient(const std::shared_ptr<MorrowDatabaseClient>&,
                                                                                 const ImportHelperSettings&)
{
    return nullptr;
}
