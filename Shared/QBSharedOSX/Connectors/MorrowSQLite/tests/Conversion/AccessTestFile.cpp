/*
 * Builds a small Jet 4 file in memory, page by page, and writes it out in one go. make() first
 * gives each table a definition page and a data page, then fills the catalogue with those page
 * numbers, and last writes the usage maps, definitions and rows. definitionPage() and packRow()
 * have to agree on column order and on the offsets of fixed columns, since a reader finds values
 * in a row through the definition. Numbers are stored little-endian.
 */
#include "AccessTestFile.h"

#include <QFile>
#include <QtEndian>

namespace AccessTestFile {
namespace {

constexpr int pageSize = 4096;
constexpr int rowCountOffset = 0x0c;
// Set in the top bit of a long value's length to say that the data follows in the row itself and
// not on another page.
constexpr quint32 inlineFlag = 0x80000000u;

// Writes straight into the array's memory, so the offset plus two bytes must lie inside it. put32
// needs four.
void put16(QByteArray& page, int offset, quint16 value)
{
    qToLittleEndian(value, page.data() + offset);
}

void put32(QByteArray& page, int offset, quint32 value)
{
    qToLittleEndian(value, page.data() + offset);
}

// Low byte first: the snowman, U+2603, becomes 03 26. A character outside the basic plane becomes
// its two surrogates.
QByteArray ucs2(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Yes/No counts as fixed although it takes no bytes in the row, which is why fixedSize gives 0 for
// it.
bool isFixed(ColumnType type)
{
    return type == YesNo || type == LongInteger;
}

int fixedSize(ColumnType type)
{
    return type == LongInteger ? 4 : 0;
}

// A page holding rows from its end backwards, with the row offset table
// after the row count.
QByteArray rowPage(char type, quint32 owner, const QList<QByteArray>& rows)
{
    QByteArray page(pageSize, '\0');
    page[0] = type;
    page[1] = 0x01;
    put32(page, 4, owner);
    put16(page, rowCountOffset, quint16(rows.size()));
    int end = pageSize;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The first row ends at the page's end and the next one ends where it starts: with the
        // 6-byte usage maps, the rows start at 4090, 4084 and so on.
        const int start = end - int(rows.at(i).size());
        // Rows grow down towards the offset table, which grows up from byte 14, and the two must
        // not meet. The check is made just in builds with assertions on.
        Q_ASSERT(start > rowCountOffset + 2 + 2 * int(rows.size()));
        page.replace(start, rows.at(i).size(), rows.at(i));
        put16(page, rowCountOffset + 2 + 2 * int(i), quint16(start));
        end = start;
    }
    // The free space between the two: four usage maps end at 4072 and their offset table at 22,
    // which leaves 4050.
    put16(page, 2, quint16(end - (rowCountOffset + 2 + 2 * int(rows.size()))));
    return page;
}

// A row is the column count, the fixed values, the variable values, their offsets and the null
// mask. The row {7} of one Long Integer column packs to 7 bytes: 01 00, 07 00 00 00, 01.
QByteArray packRow(const Table& table, const QVariantList& values)
{
    const int count = int(table.columns.size());
    QByteArray row(2, '\0');
    put16(row, 0, quint16(count));
    // One bit for each column, rounded up to whole bytes: 5 columns need 1 byte, 9 need 2. A bit
    // left clear means NULL.
    QByteArray nullMask((count + 7) / 8, '\0');
    const auto setPresent = [&](int column) { nullMask[column / 8] = char(nullMask[column / 8] | (1 << (column % 8))); };

    for (int i = 0; i < count; ++i) {
        const Column& column = table.columns.at(i);
        // value() gives an invalid QVariant past the end of the list, so a short row is filled up
        // with NULLs.
        const QVariant value = values.value(i);
        if (column.type == YesNo) {
            // A Yes/No value lives in its null bit.
            if (value.toBool())
                setPresent(i);
        } else if (column.type == LongInteger) {
            // A NULL still takes its four bytes, because the definition gives later fixed columns
            // an offset that is the same for every row.
            QByteArray bytes(4, '\0');
            qToLittleEndian(qint32(value.toInt()), bytes.data());
            row += bytes;
            if (value.isValid())
                setPresent(i);
        }
    }
    QList<quint16> offsets;
    bool hasVariable = false;
    for (int i = 0; i < count; ++i) {
        const Column& column = table.columns.at(i);
        if (isFixed(column.type))
            continue;
        hasVariable = true;
        // Recorded before the NULL check, so a NULL column has an offset too, equal to that of
        // whatever follows, and a length of zero.
        offsets.append(quint16(row.size()));
        const QVariant value = values.value(i);
        if (!value.isValid())
            continue;
        setPresent(i);
        if (column.type == Text) {
            row += ucs2(value.toString());
        } else {
            const QByteArray data = column.type == Memo ? ucs2(value.toString()) : value.toByteArray();
            QByteArray header(12, '\0');
            put32(header, 0, quint32(data.size()) | inlineFlag);
            row += header + data;
        }
    }
    // The offsets go in backwards after the end of the data. In the second Items row, name starts
    // at 6 and takes 14 bytes, and note and picture are NULL, so the tail reads 20, 20, 20, 6 and
    // then the count 3.
    if (hasVariable) {
        QByteArray tail(2, '\0');
        put16(tail, 0, quint16(row.size()));
        for (qsizetype i = offsets.size(); i > 0; --i) {
            QByteArray offset(2, '\0');
            put16(offset, 0, offsets.at(i - 1));
            tail += offset;
        }
        QByteArray variableCount(2, '\0');
        put16(variableCount, 0, quint16(offsets.size()));
        row += tail + variableCount;
    }
    return row + nullMask;
}

// A table definition page: counts, the two usage-map row pointers, the
// column entries and the column names.
QByteArray definitionPage(const Table& table, bool system, quint32 mapPointer)
{
    QByteArray page(pageSize, '\0');
    page[0] = 0x02;
    page[1] = 0x01;
    put32(page, 16, quint32(table.rows.size()));
    page[40] = system ? 0x4e : 0x53;
    int variableColumns = 0;
    for (const Column& column : table.columns)
        variableColumns += isFixed(column.type) ? 0 : 1;
    put16(page, 41, quint16(table.columns.size()));
    put16(page, 43, quint16(variableColumns));
    put16(page, 45, quint16(table.columns.size()));
    put32(page, 55, mapPointer);
    put32(page, 59, mapPointer);

    // Column entries start at byte 63 and take 25 bytes each, so the names of a table with 5
    // columns begin at 188. The whole definition has to fit on one page.
    int position = 63;
    int fixedOffset = 0;
    int variableIndex = 0;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        const Column& column = table.columns.at(i);
        page[position] = char(column.type);
        put16(page, position + 5, quint16(i));
        put16(page, position + 9, quint16(i));
        quint8 flags = 0x02;
        // Fixed columns are found by byte offset, the others by their index among the variable
        // columns. In Items, id is at offset 0 and done at 4, while name, note and picture are
        // variable columns 0, 1 and 2.
        if (isFixed(column.type)) {
            flags |= 0x01;
            put16(page, position + 21, quint16(fixedOffset));
            fixedOffset += fixedSize(column.type);
        } else {
            put16(page, position + 7, quint16(variableIndex++));
        }
        page[position + 15] = char(flags);
        const int size = column.type == LongInteger ? 4 : column.type == Text ? 510 : 0;
        put16(page, position + 23, quint16(size));
        position += 25;
    }
    // The names follow in the same order as the entries, each after its length in bytes, not
    // characters.
    for (const Column& column : table.columns) {
        const QByteArray name = ucs2(column.name);
        put16(page, position, quint16(name.size()));
        page.replace(position + 2, name.size(), name);
        position += 2 + int(name.size());
    }
    put32(page, 8, quint32(position));
    return page;
}

// A usage map of type 0: its first page and one bit per page from there.
QByteArray usageMap(quint32 firstPage, bool used)
{
    // The lowest bit of the last byte stands for firstPage itself. It stays clear for a table
    // without rows, whose data page then counts as unused.
    QByteArray map(6, '\0');
    put32(map, 1, firstPage);
    map[5] = used ? 0x01 : 0x00;
    return map;
}

} // namespace

QByteArray oleObject(const QByteArray& className, const QByteArray& data)
{
    // Access header: signature, header size, object type, name lengths and
    // offsets, then the names.
    const QByteArray name = className + '\0';
    QByteArray object(20, '\0');
    put16(object, 0, 0x1c15);
    // The name's length includes its NUL. For Package that makes 28, which serves as header size
    // and as the offset at which the OLE 1.0 header starts.
    put16(object, 2, quint16(20 + name.size()));
    put16(object, 4, 2);
    put16(object, 6, quint16(name.size()));
    put16(object, 8, 0);
    put16(object, 10, 0);
    put16(object, 12, quint16(20 + name.size()));
    put16(object, 14, quint16(20 + name.size()));
    object += name;
    // OLE 1.0 header: version, format, class name, topic, item, data size.
    QByteArray ole(12, '\0');
    put32(ole, 0, 0x0501);
    put32(ole, 4, 2);
    put32(ole, 8, quint32(name.size()));
    ole += name;
    // Topic and item have length zero and no bytes of their own, so the data follows its size
    // directly.
    QByteArray sizes(12, '\0');
    put32(sizes, 8, quint32(data.size()));
    return object + ole + sizes + data;
}

QByteArray make(const QList<Table>& tables)
{
    // Pages: 0 header, 1 spare, 2 MSysObjects' definition, 3 the usage maps,
    // then per table (the catalogue first) its definition and data page.
    const Table catalogueShape{QStringLiteral("MSysObjects"),
                               {{QStringLiteral("Id"), LongInteger},
                                {QStringLiteral("ParentId"), LongInteger},
                                {QStringLiteral("Name"), Text},
                                {QStringLiteral("Type"), LongInteger},
                                {QStringLiteral("Flags"), LongInteger},
                                {QStringLiteral("LvProp"), OLEObject}},
                               {}};
    struct Placed {
        Table table;
        quint32 definition;
        quint32 data;
        bool system;
    };
    QList<Placed> placed;
    Table catalogue = catalogueShape;
    // The catalogue comes first, so it is entry 0 here and row 0 among the usage maps.
    placed.append({catalogue, 2, 4, true});
    quint32 nextPage = 5;
    for (const Table& table : tables) {
        // Each table takes two pages from 5 on, so nextPage ends as the page count: three tables
        // give 11 pages.
        placed.append({table, nextPage, nextPage + 1, table.name.startsWith(QStringLiteral("MSys"))});
        nextPage += 2;
    }
    for (const Placed& entry : placed) {
        const bool system = entry.system;
        // The catalogue lists itself as well. Id is the number of the definition page, and the
        // high bit in the flags marks system tables.
        catalogue.rows.append({int(entry.definition), 0x0F000001, entry.table.name, 1,
                               system ? int(0x80000002u) : 0, QVariant()});
    }
    // Must come before the usage maps and pages are written, or the catalogue would be stored
    // without rows and its data page marked unused.
    placed[0].table = catalogue;

    QByteArray file(int(nextPage) * pageSize, '\0');
    // Header: Jet 4, and the key word that means "not encrypted".
    QByteArray header(pageSize, '\0');
    header[1] = 0x01;
    header.replace(4, 15, "Standard Jet DB");
    put32(header, 0x14, 1);
    put32(header, 0x3e, 0x4ebc8afbu);
    file.replace(0, pageSize, header);

    QList<QByteArray> maps;
    for (const Placed& entry : placed)
        maps.append(usageMap(entry.data, !entry.table.rows.isEmpty()));
    file.replace(3 * pageSize, pageSize, rowPage(0x01, 0, maps));

    for (qsizetype i = 0; i < placed.size(); ++i) {
        const Placed& entry = placed.at(i);
        // The page number stands above the low byte, which holds the row: entry 2 gives 0x302. The
        // row is the entry's position in placed, so maps has to keep that order, and there is room
        // for 256 tables.
        const quint32 mapPointer = (3u << 8) | quint32(i);
        file.replace(int(entry.definition) * pageSize, pageSize, definitionPage(entry.table, entry.system, mapPointer));
        QList<QByteArray> rows;
        for (const QVariantList& values : entry.table.rows)
            rows.append(packRow(entry.table, values));
        file.replace(int(entry.data) * pageSize, pageSize, rowPage(0x01, entry.definition, rows));
    }
    return file;
}

// Replaces an existing file. The QFile closes on return, so the caller can read the file at once.
bool write(const QString& path, const QList<Table>& tables)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = make(tables);
    return file.write(bytes) == bytes.size();
}

} // namespace AccessTestFile
