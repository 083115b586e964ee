#include "Grid/MongoDBResultSetViewControllerHelper.h"

#include "Client/MongoDBResultSet.h"
#include "Client/MongoDBValueText.h"

#include <MorrowCore/Export/JSONExporter.h>

#include <QVariant>

#include <bson/bson.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

MorrowResultSetViewControllerHelper::JSONExportConverter MongoDBResultSetViewControllerHelper::jsonExportConverter(qint64 columnIndex) const
{
    const auto set = std::dynamic_pointer_cast<MongoDBResultSet>(resultSet());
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
        bool found = false;
        while (!found && bson_iter_next(&iter)) {
            found = bson_iter_key_len(&iter) == uint32_t(key.size())
                 && std::memcmp(bson_iter_key(&iter), key.constData(), size_t(key.size())) == 0;
            place += found ? 0 : 1;
        }
        if (!found)
            return QVariant::fromValue(MorrowJSONMember{QVariant(), place, true});
        std::string text;
        if (!MongoDBValueText::appendElement(text, data, length, iter.off, bson_iter_key_len(&iter),
                                             MongoDBValueText::Layout::Compact))
            return QVariant::fromValue(MorrowJSONMember{value, place, false});
        return QVariant::fromValue(MorrowJSONMember{
            QVariant::fromValue(MorrowJSONText{QString::fromUtf8(text.data(), qsizetype(text.size()))}), place, false});
    };
}

void MongoDBResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList&)
{
}

qint64 MongoDBResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                    const QVariant& value) const
{
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 MongoDBResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64, const QVariant& value) const
{
    // Fields of one column may hold different types from document to document.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return MorrowGridDataTypeInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return MorrowGridDataTypeDecimal;
    case QMetaType::Bool:
        return MorrowGridDataTypeBoolean;
    case QMetaType::QString:
        return MorrowGridDataTypeText;
    default:
        return MorrowGridDataTypeOther;
    }
}

std::shared_ptr<MorrowQueryLoader> MongoDBResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList&, const QStringList&, const QList<QVariantList>&)
{
    return nullptr;
}

QString MongoDBResultSetViewControllerHelper::updateQueryForTablePath(const QStringList&, const QString&,
                                                                      const QString&) const
{
    return QString();
}

std::shared_ptr<QBEnumHelper> MongoDBResultSetViewControllerHelper::enumDetailsForColumn(const QString&) const
{
    return nullptr;
}
