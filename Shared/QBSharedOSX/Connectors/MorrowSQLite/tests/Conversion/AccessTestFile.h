#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// Writes small Access (Jet 4) files for the conversion tests: a catalogue
// (MSysObjects) and tables whose rows each fit on one page, in the layout
// mdbtools reads. Enough of the format for the tests, nothing more.
namespace AccessTestFile {

// Access column type codes.
enum ColumnType { YesNo = 0x01, LongInteger = 0x04, Text = 0x0a, OLEObject = 0x0b, Memo = 0x0c };

struct Column {
    QString name;
    ColumnType type;
};

// Values: bool (Yes/No), int (Long Integer), QString (Text, Memo),
// QByteArray (OLE Object, the whole stored object), an invalid QVariant for
// NULL.
struct Table {
    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
};

// The tables go into the catalogue in this order, after MSysObjects itself.
QByteArray make(const QList<Table>& tables);
bool write(const QString& path, const QList<Table>& tables);

// An OLE object as Access stores one: its header naming the class, the
// OLE 1.0 header, then the data.
QByteArray oleObject(const QByteArray& className, const QByteArray& data);

} // namespace AccessTestFile
