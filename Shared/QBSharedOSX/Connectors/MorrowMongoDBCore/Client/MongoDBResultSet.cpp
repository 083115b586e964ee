/*
 * Keeps the raw BSON of a result's documents beside its rows and writes JSON from those bytes.
 * Documents are appended to large blocks without being visible, and become so when they are
 * published under the results lock, which addRows() does before it adds rows. Readers take a
 * snapshot of the block list and walk it without the lock, since published bytes do not change.
 * Appending and publishing share unlocked counters and so belong to one thread at a time.
 */
#include "Client/MongoDBResultSet.h"

#include "Client/MongoDBValueText.h"

#include <MorrowCore/Export/JSONExporter.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include <bson/bson.h>

namespace {

// One transparent huge page: on a virtual machine every 4 KB page fault
// costs microseconds, so a block is faulted in once.
constexpr size_t kBlockSize = size_t(2) << 20;

// Only a block of the standard size is aligned for a huge page; a larger one comes from malloc.
// The madvise call is a hint, so its result is not checked. Null means that memory ran out.
uint8_t* allocateBlock(size_t size)
{
    if (size != kBlockSize)
        return static_cast<uint8_t*>(std::malloc(size));
    void* memory = std::aligned_alloc(kBlockSize, kBlockSize);
    if (memory)
        madvise(memory, kBlockSize, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(memory);
}

} // namespace

MongoDBResultSet::MongoDBResultSet() = default;
MongoDBResultSet::~MongoDBResultSet() = default;

// Copies one document behind the last one written. The written counters run ahead of the published
// ones until publishPendingDocuments() is called, and readers use just the published ones.
void MongoDBResultSet::appendPendingDocument(const uint8_t* data, uint32_t length)
{
    // Readers see the last visible block only up to its published size, so
    // writing after it needs no lock; a full block is followed by a new one.
    std::shared_ptr<Block> last;
    if (!m_pendingBlocks.empty()) {
        last = m_pendingBlocks.back();
    } else {
        std::shared_lock lock(resultsLock());
        if (!m_blocks.empty())
            last = m_blocks.back();
    }
    // A document is not split across blocks. With 2097000 of 2097152 bytes written, 152 are left,
    // so a document of 200 bytes opens a new block. One larger than the standard size gets a block
    // of exactly its own length.
    if (!last || last->capacity - m_writtenBytesInLast < length) {
        auto block = std::make_shared<Block>();
        block->capacity = std::max<size_t>(kBlockSize, length);
        block->bytes.reset(allocateBlock(block->capacity));
        if (!block->bytes)
            throw std::bad_alloc();
        m_pendingBlocks.push_back(block);
        last = block;
        m_writtenBytesInLast = 0;
    }
    std::memcpy(last->bytes.get() + m_writtenBytesInLast, data, length);
    m_writtenBytesInLast += length;
    ++m_writtenDocuments;
}

// Makes the appended documents visible in one step: the blocks, the fill of the last one and the
// count change under the same exclusive lock, so a reader sees them in agreement. With nothing
// pending it changes nothing.
void MongoDBResultSet::publishPendingDocuments()
{
    std::unique_lock lock(resultsLock());
    for (auto& block : m_pendingBlocks)
        m_blocks.push_back(std::move(block));
    m_pendingBlocks.clear();
    m_publishedBytesInLast = m_writtenBytesInLast;
    m_publishedDocuments = m_writtenDocuments;
}

void MongoDBResultSet::addRows(QList<QBDatabaseResultSetRowPtr> rows)
{
    // Comes first so that the documents can be read by the time their rows appear. The lock is
    // released again before the base class adds the rows.
    publishPendingDocuments();
    QBNoSQLDatabaseResultSet::addRows(std::move(rows));
}

quint64 MongoDBResultSet::documentCount() const
{
    std::shared_lock lock(resultsLock());
    return m_publishedDocuments;
}

// Calls back for each published document in the order they were appended. The copied pointers keep
// the blocks alive and the lock is not held during the calls, so the callback may take it itself.
// Documents published meanwhile are not visited.
void MongoDBResultSet::forEachDocument(const std::function<void(const uint8_t* data, uint32_t length)>& block) const
{
    std::vector<std::shared_ptr<Block>> blocks;
    size_t lastUsed = 0;
    {
        std::shared_lock lock(resultsLock());
        blocks = m_blocks;
        lastUsed = m_publishedBytesInLast;
    }
    for (size_t index = 0; index < blocks.size(); ++index) {
        const uint8_t* bytes = blocks[index]->bytes.get();
        // Every block but the last is full up to its final whole document.
        const size_t used = index + 1 == blocks.size() ? lastUsed : blocks[index]->capacity;
        size_t offset = 0;
        // The smallest BSON document has 5 bytes: a length of four and a closing zero. With 30
        // bytes used, documents of 12 and 18 start at 0 and 12, and the walk ends at 30.
        while (used - offset >= 5) {
            int32_t length = 0;
            std::memcpy(&length, bytes + offset, sizeof length);
            // Checked before the callback, so it is not handed a range that runs past the used
            // bytes.
            if (length < 5 || size_t(length) > used - offset)
                break;
            block(bytes + offset, uint32_t(length));
            offset += size_t(length);
        }
    }
}

std::vector<std::pair<const uint8_t*, uint32_t>> MongoDBResultSet::documents() const
{
    std::vector<std::pair<const uint8_t*, uint32_t>> found;
    // Just a hint: documents published between this count and the walk are still taken in. The
    // pointers are valid as long as this set lives.
    found.reserve(size_t(documentCount()));
    // Blocks are only ever added while the set lives: the bytes stay put.
    forEachDocument([&](const uint8_t* data, uint32_t length) { found.emplace_back(data, length); });
    return found;
}

std::optional<QString> MongoDBResultSet::jsonForResultSet(QBError* error) const
{
    return jsonText(false, error);
}

std::optional<QString> MongoDBResultSet::jsonForExport(QBError* error) const
{
    return jsonText(true, error);
}

// Writes the documents as one JSON array, indented one level, and then adds the entries the base
// class holds. The first damaged document makes the whole text fail, so no partial array is
// returned.
std::optional<QString> MongoDBResultSet::jsonText(bool documentOrder, QBError* error) const
{
    const MongoDBValueText::Layout layout =
        documentOrder ? MongoDBValueText::Layout::IndentedInDocumentOrder : MongoDBValueText::Layout::Indented;
    std::string text = "[";
    bool first = true;
    bool valid = true;
    qint64 number = 0;
    size_t damagedAt = 0;
    forEachDocument([&](const uint8_t* data, uint32_t length) {
        // The walk cannot be stopped from here, so after a failure the remaining documents are
        // passed over. This also leaves number at the damaged document, counted from 1.
        if (!valid)
            return;
        ++number;
        text += first ? "\n    " : ",\n    ";
        first = false;
        bson_t document;
        valid = bson_init_static(&document, data, length) && bson_validate(&document, BSON_VALIDATE_NONE, &damagedAt)
             && MongoDBValueText::appendDocument(text, data, length, false, layout, 1);
    });
    if (!valid) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                                   QStringLiteral("Document %1 of the result could not be read: its BSON "
                                                                  "is damaged at byte %2.")
                                                       .arg(QString::number(number), QString::number(qulonglong(damagedAt)))));
        return std::nullopt;
    }
    // Documents added as maps (none from this connector's own runs).
    const std::optional<QString> entries = QBNoSQLDatabaseResultSet::jsonForResultSet(error);
    if (!entries)
        return std::nullopt;
    QString result = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Strips the brackets of the base class's array so that its entries can join this one; an
    // empty array leaves nothing to add.
    const QString inner = entries->mid(1, entries->size() - 2).trimmed();
    if (!inner.isEmpty()) {
        result += first ? QStringLiteral("\n    ") : QStringLiteral(",\n    ");
        first = false;
        result += inner;
    }
    result += QStringLiteral("\n]");
    return result;
}

// Makes a function that replaces a cell by its field's JSON taken from the original document,
// together with the field's position there. It is empty for another kind of set or an index
// outside the columns. The function holds the set, so the document bytes outlive the caller's own
// pointer.
std::function<QVariant(quint64 row, const QVariant& value)>
MongoDBResultSet::jsonExportConverter(const std::shared_ptr<QBDatabaseResultSet>& resultSet, qint64 columnIndex)
{
    const auto set = std::dynamic_pointer_cast<MongoDBResultSet>(resultSet);
    const QStringList names = set ? set->columnNames() : QStringList();
    if (!set || columnIndex < 0 || columnIndex >= names.size())
        return {};
    struct Documents {
        std::shared_ptr<MongoDBResultSet> set;
        std::once_flag read;
        std::vector<std::pair<const uint8_t*, uint32_t>> bytes;
    };
    auto documents = std::make_shared<Documents>();
    documents->set = set;
    const QByteArray key = names.at(columnIndex).toUtf8();
    return [documents, key](quint64 row, const QVariant& value) -> QVariant {
        // The list is built at the first cell and shared by copies of the function; call_once
        // keeps parallel calls from building it twice. Where the counts differ it stays empty, and
        // the row check below then returns the cells unchanged.
        std::call_once(documents->read, [&] {
            // Rows and documents go one for one; a set made otherwise keeps its cells.
            if (documents->set->documentCount() == documents->set->numberOfRows())
                documents->bytes = documents->set->documents();
        });
        if (row >= documents->bytes.size())
            return value;
        const auto& [data, length] = documents->bytes[size_t(row)];
        bson_t document;
        bson_iter_t iter;
        if (!bson_init_static(&document, data, length) || !bson_iter_init(&iter, &document))
            return value;
        // The field's place in its document; a field the document lacks is
        // left out of its object, not written as null.
        qint64 place = 0;
        // Fields before the match are counted: in {_id, name, age} the key "age" gets place 2. The
        // length is compared first, so "age" does not match "ages".
        bool found = false;
        while (!found && bson_iter_next(&iter)) {
            found = bson_iter_key_len(&iter) == uint32_t(key.size())
                 && std::memcmp(bson_iter_key(&iter), key.constData(), size_t(key.size())) == 0;
            place += found ? 0 : 1;
        }
        // The last argument marks the member as missing, which keeps it apart from a field that is
        // present with the value null.
        if (!found)
            return QVariant::fromValue(MorrowJSONMember{QVariant(), place, true});
        std::string text;
        // If the value cannot be written as text, the cell's own value is used, still at the
        // field's place.
        if (!MongoDBValueText::appendElement(text, data, length, iter.off, bson_iter_key_len(&iter),
                                             MongoDBValueText::Layout::Compact))
            return QVariant::fromValue(MorrowJSONMember{value, place, false});
        return QVariant::fromValue(MorrowJSONMember{
            QVariant::fromValue(MorrowJSONText{QString::fromUtf8(text.data(), qsizetype(text.size()))}), place, false});
    };
}
