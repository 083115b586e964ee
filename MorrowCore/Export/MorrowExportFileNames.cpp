/*
 * Builds file paths from object names by percent-encoding the type and the name separately, so
 * that a separator inside either cannot add a folder level. A second, purely textual check tells
 * whether a path lies below a folder; neither touches the disk.
 */
#include "Export/MorrowExportFileNames.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

// Bytes of one name, well under the usual 255 so ".sql" and a staging suffix fit.
constexpr qsizetype kMaximumNameBytes = 180;

// In the pattern the first percent sign stays and %1 takes the byte as two hex digits, so "/"
// gives "%2F".
QString percentEncodedBytes(const QString& text)
{
    QString out;
    for (const char byte : text.toUtf8())
        out += QStringLiteral("%%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

} // namespace

QString MorrowExportFileNames::encodedComponent(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("%00");
    QString out;
    out.reserve(name.size());
    for (qsizetype index = 0; index < name.size(); ++index) {
        const QChar c = name.at(index);
        const char16_t code = c.unicode();
        // The percent sign is encoded too, so a name that is literally "%2F" becomes "%252F" and
        // differs from the name "/".
        if (code == u'%' || code == u'/' || code == u'\\' || code < 0x20 || code == 0x7F || (index == 0 && code == u'.'))
            out += percentEncodedBytes(QString(c));
        else
            out += c;
    }
    if (out.toUtf8().size() > kMaximumNameBytes) {
        // "~" and 12 hex digits take 13 bytes, which leaves 167 of the 180 for the cut text.
        const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        QString cut;
        for (const QChar c : out) {
            // Whole characters only: a surrogate pair is kept or dropped together.
            if ((cut + c).toUtf8().size() > kMaximumNameBytes - 13)
                break;
            cut += c;
        }
        // The high half may still fit when the low half no longer does; the loop then stops
        // between them.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
        out = cut + u'~' + QString::fromLatin1(digest);
    }
    return out;
}

QString MorrowExportFileNames::entryFilePath(const QString& root, const QString& type, const QString& name)
{
    return QDir(QDir(root).filePath(encodedComponent(type))).filePath(encodedComponent(name) + QStringLiteral(".sql"));
}

bool MorrowExportFileNames::isInside(const QString& folder, const QString& path)
{
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString cleaned = QDir::cleanPath(QDir(folder).absoluteFilePath(path));
    // The added slash keeps "/output" from counting as inside "/out"; the folder itself does not
    // count either.
    return cleaned.startsWith(base + u'/');
}
