#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QBCore/Platform/QBNull.h>

#include <functional>
#include <utility>

class QBError;
class QFile;
class QJsonValue;

// The pieces JSON and XML imports share: files whose records are objects of
// a JSON text or child elements of an XML root, read a record at a time.
namespace QBImportRecordFiles {

// The position of a name, letter case ignored; appended when new, -1 when
// not and unknown.
QBSHARED_EXPORT qsizetype nameIndex(QStringList& names, QHash<QString, qsizetype>& lookup, const QString& name,
                                    bool append);
// The texts of an object's own number, array and object members (not those
// inside them), by key, as the file spells them.
using JSONMemberTexts = QHash<QString, QByteArray>;
// A JSON value as a row holds it. Given its text, a number as that text
// spells it: an integer where it is one of 64 bits, else an exact decimal
// with the digits and the scale the file wrote ("1.50", "-0", "1e-300", 25
// digits), never re-rounded through a double; an array or an object as its
// text laid out as Qt's indented writer lays it out, its numbers as written
// and its members in the file's order. Without its text, as Qt read it.
QBSHARED_EXPORT QVariant jsonValue(const QJsonValue& value, const QByteArray& text = QByteArray());
QBSHARED_EXPORT QString jsonTypeName(const QJsonValue& value);

// Streams the top level of a JSON text: the one object it is, or each
// element of the array it is. Each element is parsed alone, so only one is
// held at a time; objects go to the handler, other elements are checked and
// passed over (nulls silently, the rest logged). Malformed text fails with
// the error and character offset Qt's reader gives for the whole text.
class QBSHARED_EXPORT JSONRecordScanner {
public:
    // Takes each object, the texts of its members and the bytes read so
    // far; false stops the reading.
    using ObjectHandler =
        std::function<bool(const QJsonObject& object, const JSONMemberTexts& texts, qint64 bytesRead)>;

    explicit JSONRecordScanner(QFile& file) : m_file(file) {}
    // False with the error when the text is malformed or cannot be read;
    // stopping through the handler is no failure.
    bool scan(const ObjectHandler& handler, QBError* error);
    // Whether elements passed over are logged (on unless turned off).
    void setLogsSkipped(bool logs) { m_logsSkipped = logs; }

private:
    // The byte at the reading position, or -1 at the end of the file.
    int peek();
    bool fill();
    void eatSpace();
    // Where the value starting at the reading position ends (one past it),
    // as an offset into m_data; the end of the file when it is cut off.
    qsizetype valueEnd();
    bool element(const ObjectHandler& handler, bool* stopped, QBError* error);
    bool fail(int code, qint64 offset, QBError* error) const;

    QFile& m_file;
    QByteArray m_data;
    JSONMemberTexts m_memberTexts;
    // The reading position in m_data, and the file offset of m_data's first byte.
    qsizetype m_pos = 0;
    qint64 m_base = 0;
    bool m_atEnd = false;
    bool m_readFailed = false;
    bool m_logsSkipped = true;
};

enum class XMLReading { read, noRoot, failed };
// A record's attributes in document order: qualified name, value.
using XMLAttributes = QList<std::pair<QString, QString>>;
// Takes each record's attributes and the file's bytes read so far; false stops the reading.
using XMLRecordHandler = std::function<bool(const XMLAttributes& attributes, qint64 bytesRead)>;

// The errors a reading repaired: how many, and the first one in words.
struct XMLRepairs {
    int count = 0;
    QString first;
};

// Streams the records of an XML file: each child element of the root, by
// its attributes alone (a record's own text and children are not read).
// Malformed text is repaired as libxml2's recovering parser repairs it, each
// repair counted in repairs; a file that cannot be read fails with the
// error, and one without a root answers noRoot and sets none.
QBSHARED_EXPORT XMLReading streamXMLRecords(QFile& file, const XMLRecordHandler& record, XMLRepairs* repairs,
                                            QBError* error);

// A record's row: each attribute at the position its name takes (-1 drops
// it), NULL where a record has no attribute of that name.
template <typename Position>
QVariantList xmlRow(const XMLAttributes& attributes, qsizetype width, Position&& position)
{
    QVariantList row(width, QBNull());
    for (const auto& [name, value] : attributes) {
        const qsizetype index = position(name);
        if (index < 0)
            continue;
        if (index >= row.size())
            row.resize(index + 1, QBNull());
        row[index] = value;
    }
    return row;
}

} // namespace QBImportRecordFiles
