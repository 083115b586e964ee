/*
 * Writes a rows element holding one row element per data row, with each column as an attribute.
 * exportData checks the form of headers and rows and goes through writeSourceRows to writeRows,
 * which batches reach directly. writeRows turns the headers into attribute names once, then its
 * sink checks, builds and serialises one row at a time into a block of bytes that is flushed as it
 * grows. The first failure stops the feed, and the target is replaced only by the commit at the
 * end.
 */
#include "XMLExporter.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/QBCoreConstants.h>

#include <QSaveFile>
#include <QUrl>

#include <libxml/tree.h>

#include <memory>
#include <optional>

namespace {

// The characters XML 1.0 allows at the start of a name, except the colon. Leaving that out makes
// "a:b" come out as "a_x003A_b" instead of a name with a namespace prefix.
bool isNameStartCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || c == U'_' || (c >= U'a' && c <= U'z') || (c >= 0xC0 && c <= 0xD6)
           || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D)
           || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
           || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, hyphen and dot are allowed after the first character only, so "1st" becomes "_x0031_st".
bool isNameCharacter(char32_t c)
{
    return isNameStartCharacter(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_x" followed by four hexadecimal digits and "_" would read back as an escape.
bool startsEscapeLookalike(const QString& name, qsizetype index)
{
    // The closing underscore would stand at index + 6, so at least seven characters must be left.
    if (index + 6 >= name.size())
        return false;
    if (name.at(index) != u'_' || name.at(index + 1) != u'x' || name.at(index + 6) != u'_')
        return false;
    for (qsizetype offset = 2; offset < 6; ++offset) {
        if (!isHexDigit(name.at(index + offset)))
            return false;
    }
    return true;
}

// The first character of the text that XML 1.0 cannot hold, not even as a
// character reference (the C0 controls but tab, line feed and carriage
// return; U+FFFE, U+FFFF; a lone surrogate).
std::optional<char32_t> xmlExportUnwritableCharacter(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype index = 0; index < size; ++index) {
        const char16_t c = text.at(index).unicode();
        if (c >= 0x20 && c < 0xD800)
            continue;
        if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0xE000 && c <= 0xFFFD))
            continue;
        // A proper pair is one character and is stepped over whole; a surrogate without its
        // partner falls through and is reported.
        if (QChar::isHighSurrogate(c) && index + 1 < size && QChar::isLowSurrogate(text.at(index + 1).unicode())) {
            ++index;
            continue;
        }
        return char32_t(c);
    }
    return std::nullopt;
}

// Four digits, or eight above U+FFFF: a space gives "_x0020_", U+F0000 gives "_x000F0000_".
QString escapeCodePoint(char32_t c)
{
    return QStringLiteral("_x") + QString::number(quint32(c), 16).toUpper().rightJustified(c > 0xFFFF ? 8 : 4, u'0')
           + QStringLiteral("_");
}

// Frees the element together with its attributes, whichever way the sink is left.
struct NodeDeleter {
    void operator()(xmlNode* node) const { xmlFreeNode(node); }
};
struct BufferDeleter {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};

// Only a view of the bytes: the array must live as long as the pointer is used.
const xmlChar* xmlText(const QByteArray& bytes)
{
    return reinterpret_cast<const xmlChar*>(bytes.constData());
}

} // namespace

QString XMLExporter::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".xmlexporter");
}

// Makes a valid attribute name by escaping what a name cannot hold: "unit price" gives
// "unit_x0020_price". Different headers can still end up with the same name, so the caller makes
// the results unique afterwards.
QString XMLExporter::encodedName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("_");
    QString encoded;
    encoded.reserve(name.size());
    bool changed = false;
    qsizetype index = 0;
    while (index < name.size()) {
        char32_t c = name.at(index).unicode();
        qsizetype length = 1;
        if (name.at(index).isHighSurrogate() && index + 1 < name.size() && name.at(index + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(index), name.at(index + 1));
            length = 2;
        }
        const bool valid = index == 0 ? isNameStartCharacter(c) : isNameCharacter(c);
        // Escaping the underscore of a lookalike keeps names reversible: a header that really
        // reads "a_x0020_b" becomes "a_x005F_x0020_b", distinct from the one made for "a b".
        if (!valid || startsEscapeLookalike(name, index)) {
            encoded.append(escapeCodePoint(c));
            changed = true;
        } else {
            encoded.append(name.mid(index, length));
        }
        index += length;
    }
    // An attribute called xmlns would declare a namespace instead of holding a value, so it is
    // written as "_x0078_mlns".
    if (!changed && name == QStringLiteral("xmlns"))
        return escapeCodePoint(U'x') + name.mid(1);
    return encoded;
}

bool XMLExporter::exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                             const ProgressBlock& progressBlock, QBError* error)
{
    const std::optional<QStringList> headerStrings = headerTexts(headers);
    if (!headerStrings) {
        QBSetError(error, QBError::withDescription(errorDomain(), HeadersNotStrings,
                                                   QStringLiteral("XML export failed: headers could not be converted to strings.")));
        return false;
    }
    // Row objects are not accepted here, so a single element that is not a list refuses the whole
    // input before the target is opened. An empty list passes.
    const RowSource source = rowSource(rows, false);
    if (!source.elementsAreLists) {
        QBSetError(error, QBError::withDescription(errorDomain(), RowsInUnexpectedFormat,
                                                   QStringLiteral("XML export failed: data rows are in an unexpected format.")));
        return false;
    }
    return writeSourceRows(source, *headerStrings, url, progressBlock, error);
}

bool XMLExporter::writeRows(const QStringList& headers, qint64 rowCount, const QUrl& url,
                            const ProgressBlock& progressBlock, QBError* error, const RowFeed& feed)
{
    // Opened before the feed runs, so a target that cannot be written fails without a row being
    // read.
    const std::unique_ptr<QSaveFile> file = openTarget(url, error);
    if (!file)
        return false;

    // Unique after encoding: "" and "_" both encode to "_".
    QStringList encodedNames;
    for (const QString& header : headers)
        encodedNames.append(encodedName(header));
    QList<QByteArray> attributeNames;
    // The suffix uses only name characters, so the names stay valid: headers "" and "_" give "_"
    // and "__2".
    for (const QString& name : uniqueKeys(encodedNames))
        attributeNames.append(name.toUtf8());

    // Each row element is made and written on its own, laid out as the dump
    // of the whole tree lays it out: the text of a large table never sits in
    // memory whole.
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xmlBufferCreate());
    QByteArray out;
    bool written = buffer != nullptr;
    // A short write counts as a failure, and written stays false from then on, so nothing more
    // goes to the file after it.
    const auto writeOut = [&] {
        written = written && file->write(out) == out.size();
        out.clear();
        return written;
    };
    qint64 index = 0;
    QBError failure;
    const RowSink add = [&](const QVariantList& row) {
        // Must come first: the loop below reads the row by the header count and would run past the
        // end of a shorter one.
        if (!rowHasEveryColumn(row, headers.size(), index, QStringLiteral("XML"), errorDomain(), RowTooShort, &failure))
            return false;
        std::unique_ptr<xmlNode, NodeDeleter> rowElement(xmlNewNode(nullptr, BAD_CAST "row"));
        for (qsizetype column = 0; column < headers.size(); ++column) {
            const QVariant& value = row.at(column);
            // NULL leaves the attribute out, which keeps it apart from an empty text, written as
            // an attribute with an empty value.
            if (isQBNull(value))
                continue;
            const QByteArray& attributeName = attributeNames.at(column);
            const QString text = value.metaType().id() == QMetaType::QString ? value.toString() : genericTextForm(value);
            // Written as it is, or as a character reference, it would make
            // the whole file one that no parser reads: the export stops
            // with the cell named instead.
            if (const std::optional<char32_t> unwritable = xmlExportUnwritableCharacter(text)) {
                failure = QBError::withDescription(
                    errorDomain(), CharacterNotInXML,
                    QStringLiteral("Row %1, column \u201C%2\u201D holds the character U+%3, which XML 1.0 cannot hold in "
                                   "any form, not even as a character reference. Nothing was written: export the "
                                   "rows as CSV or JSON, or replace the character first.")
                        .arg(QString::number(index + 1), headers.at(column),
                             QString::number(quint32(*unwritable), 16).toUpper().rightJustified(4, u'0')));
                return false;
            }
            // libxml2 copies name and value, so the temporary UTF-8 bytes may go after the call.
            // The value is passed raw, as markup characters are escaped by the dump. An attribute
            // of the same name is not looked for, which is why the names must be unique
            // beforehand.
            xmlNewProp(rowElement.get(), xmlText(attributeName), xmlText(text.toUtf8()));
        }
        // The buffer is reused and the dump appends to it; without this each row would be written
        // again with the ones after it.
        xmlBufferEmpty(buffer.get());
        if (xmlNodeDump(buffer.get(), nullptr, rowElement.get(), 1, 1) < 0) {
            failure = QBError::withDescription(errorDomain(), UnableToGenerateXML, QStringLiteral("Unable to generate XML string"));
            return false;
        }
        // The root is opened by the first row, so that an export without rows can end as a single
        // empty element.
        out.append(index == 0 ? "<rows>\n  " : "\n  ");
        out.append(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())), xmlBufferLength(buffer.get()));
        // Four rows report 0, 25, 50 and 75; an unknown count (-1) reports 0 each time.
        if (progressBlock)
            progressBlock(rowCount > 0 ? double(index) / double(rowCount) * 100.0 : 0.0, std::nullopt);
        ++index;
        // Flushes once 1,048,576 bytes have gathered; a failed write answers false and stops the
        // feed.
        return out.size() < (1 << 20) || writeOut();
    };
    QBError readError;
    if (written)
        feed(add, &readError);
    // A failure found in a row comes before a read error.
    if (failure.isNull() && !readError.isNull())
        failure = readError;
    if (!failure.isNull()) {
        if (failure.code() == UnableToGenerateXML)
            QBSystemLog::write(QStringLiteral("Unable to generate xml string for resultSet."));
        // Makes sure the rows already flushed cannot take the target's place.
        file->cancelWriting();
        QBSetError(error, failure);
        return false;
    }
    out.append(index == 0 ? "<rows/>" : "\n</rows>");
    // Also catches a write that failed during the feed: written is still false, so this call fails
    // without writing.
    if (!writeOut()) {
        QBSetError(error, fileError(*file));
        return false;
    }
    return commitTarget(*file, error);
}
