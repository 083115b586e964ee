#include "DataDataTypeHelper.h"

#include <QHash>

#include <mutex>

namespace QBData {

namespace {

// Enough of the bytes to tell a value from a later one that reuses its memory.
constexpr qsizetype fingerprintLength = 32;
constexpr qsizetype maximumTags = 4096;

struct Tag {
    qsizetype size;
    QByteArray fingerprint;
    quint64 type;
};

struct TagTable {
    std::mutex mutex;
    QHash<const void*, Tag> tags;
};

TagTable& table()
{
    static TagTable instance;
    return instance;
}

const void* identity(const QByteArray& data)
{
    // Reading the data pointer neither detaches nor changes the value.
    return const_cast<QByteArray&>(data).data_ptr().d_ptr();
}

QByteArray fingerprint(const QByteArray& data)
{
    // A deep copy: the table must not keep the value's bytes alive.
    return QByteArray(data.constData(), std::min(data.size(), fingerprintLength));
}

} // namespace

quint64 morrowDetectedDataType(const QByteArray& data)
{
    const void* key = identity(data);
    if (!key)
        return 0;
    TagTable& tags = table();
    std::lock_guard lock(tags.mutex);
    const auto found = tags.tags.constFind(key);
    if (found == tags.tags.cend() || found->size != data.size() || found->fingerprint != fingerprint(data))
        return 0;
    return found->type;
}

void setMorrowDetectedDataType(const QByteArray& data, quint64 type)
{
    const void* key = identity(data);
    if (!key)
        return;
    TagTable& tags = table();
    std::lock_guard lock(tags.mutex);
    if (tags.tags.size() >= maximumTags && !tags.tags.contains(key))
        tags.tags.clear();
    tags.tags.insert(key, Tag{data.size(), fingerprint(data), type});
}

} // namespace QBData
