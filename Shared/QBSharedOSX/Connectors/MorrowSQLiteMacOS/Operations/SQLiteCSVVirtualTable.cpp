/*
 * Turns a CSV file into a SQLite virtual table that reads a private UTF-8 copy of it. createTable
 * drives the run: it writes the copy, finds the separator in that copy, records which database
 * owns it, lets the module open the folder and then runs the CREATE statement, repeating it while
 * the database is locked. The order matters, since detection needs the finished copy and the
 * statement needs the owner and the folder permission in place. The methods share no object state;
 * one copyPath ties the steps together, and failures after the copy is written remove it again.
 */
#include "Operations/SQLiteCSVVirtualTable.h"

#include "Operations/SQLiteBusyRetry.h"

#include <MorrowSQLite/CSV/CSVFileAllowList.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Import/QBCSVSeperatorDetector.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

namespace {

// Codes in this domain: 1 for content that cannot be read in the encoding, 2 for a file that does
// not open, 4 for a copy that cannot be written, 5 for an owner that cannot be recorded.
const QString errorDomain = QStringLiteral("morrow.sqlite.csvVirtualTable");
// The CSV module reads at most this many bytes of its file argument.
constexpr qsizetype maximumPathBytes = 255;

QBError readError(const QString& path, const QString& encoding)
{
    return QBError::withDescription(errorDomain, 1,
                                    QStringLiteral("The file \u201C%1\u201D could not be read as %2.")
                                        .arg(QFileInfo(path).fileName(), encoding));
}

// Bytes read and converted at a time.
constexpr qint64 csvVirtualTableChunkBytes = 1 << 20;

// Doubles single quotes for use inside a SQL literal and adds no outer quotes: it's becomes it''s,
// and createStatement's template supplies the surrounding pair.
QString quotedLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return doubled;
}

} // namespace

QString SQLiteCSVVirtualTable::folderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("CSV Tables"));
}

void SQLiteCSVVirtualTable::allowCopies()
{
    const QString folder = folderPath();
    // The folder may not exist yet on a first run.
    QDir().mkpath(folder);
    CSVFileAllowList::sharedInstance().allowOwnedFilesIn(folder);
}

QString SQLiteCSVVirtualTable::copyPathForTableName(const QString& folder, const QString& tableName)
{
    QString safe;
    for (const QChar character : tableName) {
        // Only ASCII letters and digits, "-" and "_" stay, so "Sales 1/2" becomes "Sales_1_2". No
        // slash or dot gets through, and one character is one byte, which lets the truncation
        // below count characters against a byte limit.
        const bool kept = character.unicode() < 0x80
            && (character.isLetterOrNumber() || character == u'-' || character == u'_');
        safe.append(kept ? character : u'_');
    }
    // 32 hexadecimal digits without dashes. They keep copies apart whose table names reduce to the
    // same text, such as "a b" and "a_b".
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const QString cleanFolder = QDir::cleanPath(folder);
    // The module takes at most 255 bytes of path; the name gives way first.
    const qsizetype room = maximumPathBytes - cleanFolder.toUtf8().size() - 1 - unique.size() - 5;
    // The 1 taken off above is the slash, and the 5 is the dash plus ".csv". A folder of 60 bytes
    // leaves 255 - 60 - 1 - 32 - 5 = 157, so the cap of 64 applies; one of 200 bytes leaves 17. A
    // negative room becomes 0.
    safe.truncate(qMax<qsizetype>(0, qMin<qsizetype>(room, 64)));
    // An empty name gives "table-<unique>.csv", and "-x" gives "table-x-<unique>.csv".
    if (safe.isEmpty() || safe.startsWith(u'-'))
        safe.prepend(QStringLiteral("table"));
    return cleanFolder + u'/' + safe + u'-' + unique + QStringLiteral(".csv");
}

char SQLiteCSVVirtualTable::seperatorForText(const QString& text, const QString& utf8Path)
{
    if (text.compare(QLatin1String("<Auto>"), Qt::CaseInsensitive) == 0) {
        const MachTimer timer = MachTimer::startTimer();
        QBError ignored;
        // Detection reads the UTF-8 copy, not the user's file, which may be in UTF-16.
        const char found = QBCSVSeperatorDetector(utf8Path).detectSeperator(&ignored);
        QBLog(QString::asprintf("Character detection took %0.2f seconds and found: [%c].", timer.elapsedSeconds(), found));
        return found;
    }
    if (text.size() == 1) {
        // Only a character of one byte can be the module's separator; a
        // line break or NUL would cut the statement's literal short.
        const char16_t character = text.at(0).unicode();
        // Printable ASCII, space included. A single quote passes too, because createStatement
        // doubles it; a character such as "é" ends up as a comma.
        if (character >= 0x20 && character < 0x7F)
            return static_cast<char>(character);
        if (character == u'\t')
            return '\t';
        return ',';
    }
    if (text.compare(QLatin1String("Tab"), Qt::CaseInsensitive) == 0)
        return '\t';
    if (text.compare(QLatin1String("Semicolon"), Qt::CaseInsensitive) == 0)
        return ';';
    return ',';
}

std::optional<QString> SQLiteCSVVirtualTable::readText(const QString& path, int encodingIndex, QBError* error)
{
    // Unlike writeCopy, this holds the whole converted text in memory.
    QByteArray utf8;
    QBuffer buffer(&utf8);
    buffer.open(QIODevice::WriteOnly);
    if (!copyAsUTF8(path, encodingIndex, buffer, error))
        return std::nullopt;
    return QString::fromUtf8(utf8);
}

bool SQLiteCSVVirtualTable::copyAsUTF8(const QString& path, int encodingIndex, QIODevice& out, QBError* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, QBError::withDescription(errorDomain, 2,
                                                   QStringLiteral("The file \u201C%1\u201D could not be opened: %2")
                                                       .arg(QFileInfo(path).fileName(), file.errorString())));
        return false;
    }
    // Nothing: ASCII. The automatic mode trusts a byte-order mark, else reads
    // UTF-8; a file that is no UTF-8 is no ASCII either, so its failure is
    // reported as ASCII's, the last one tried.
    std::optional<QStringConverter::Encoding> encoding;
    QString encodingName = QStringLiteral("ASCII");
    switch (encodingIndex) {
    case 1:
        QBLog(QStringLiteral("CSVImport is using ASCII"));
        break;
    case 2:
        QBLog(QStringLiteral("CSVImport is using UTF8"));
        encoding = QStringConverter::Utf8;
        encodingName = QStringLiteral("UTF-8");
        break;
    case 3:
        QBLog(QStringLiteral("CSVImport is using UTF16"));
        encoding = QStringConverter::Utf16;
        encodingName = QStringLiteral("UTF-16");
        break;
    default: {
        QBLog(QStringLiteral("Auto Detect encoding. Letting OS check."));
        // peek does not consume the bytes, so the loop below still starts at the file's first one.
        // Four bytes are enough to tell a UTF-32 mark, FF FE 00 00, from the UTF-16 mark FF FE it
        // begins with.
        const QByteArray head = file.peek(4);
        const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(head);
        if (detected && (head.startsWith("\xEF\xBB\xBF") || head.startsWith("\xFE\xFF") || head.startsWith("\xFF\xFE")))
            encoding = detected;
        else
            encoding = QStringConverter::Utf8;
        break;
    }
    }
    // Latin-1 stands in for ASCII: both agree below 0x80, and the loop refuses higher bytes before
    // decoding. The decoder lives outside the loop because it carries over a character split
    // between two chunks; a fresh one per chunk would report an error there.
    QStringDecoder decoder(encoding.value_or(QStringConverter::Latin1));
    bool atStart = true;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(csvVirtualTableChunkBytes);
        // An empty read before the end is a read failure; without this exit the loop would never
        // finish.
        if (chunk.isEmpty()) {
            QBSetError(error, readError(path, encodingName));
            return false;
        }
        if (!encoding) {
            for (const char byte : chunk) {
                if (static_cast<unsigned char>(byte) >= 0x80) {
                    QBSetError(error, readError(path, encodingName));
                    return false;
                }
            }
        }
        QString text = decoder.decode(chunk);
        if (decoder.hasError()) {
            QBSetError(error, readError(path, encodingName));
            return false;
        }
        // Never a byte-order mark: the module would take it for part of the first name.
        if (atStart && !text.isEmpty()) {
            if (text.startsWith(QChar(0xFEFF)))
                text.remove(0, 1);
            // Only the first decoded text is checked; the same character later in the file is kept
            // as data.
            atStart = false;
        }
        const QByteArray utf8 = text.toUtf8();
        // A short write counts as a failure, just as -1 does.
        if (out.write(utf8) != utf8.size()) {
            QBSetError(error, QBError::withDescription(errorDomain, 4,
                                                       QStringLiteral("The copy of the CSV file could not be written: %1")
                                                           .arg(out.errorString())));
            return false;
        }
    }
    return true;
}

bool SQLiteCSVVirtualTable::writeCopy(const QString& path, int encodingIndex, const QString& copyPath, QBError* error)
{
    QDir().mkpath(QFileInfo(copyPath).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only on commit, so no half-written
    // copy ever appears under copyPath.
    QSaveFile file(copyPath);
    if (!file.open(QIODevice::WriteOnly)) {
        QBSetError(error, QBError::withDescription(errorDomain, 4,
                                                   QStringLiteral("The copy of the CSV file could not be written: %1")
                                                       .arg(file.errorString())));
        return false;
    }
    if (!copyAsUTF8(path, encodingIndex, file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        QBSetError(error, QBError::withDescription(errorDomain, 4,
                                                   QStringLiteral("The copy of the CSV file could not be written: %1")
                                                       .arg(file.errorString())));
        return false;
    }
    return true;
}

QString SQLiteCSVVirtualTable::createStatement(const QString& tableName, const QString& copyPath, char seperator)
{
    // One arg call with all four texts fills the places in a single pass, so a "%2" inside a table
    // name or path is not replaced. The encoding is fixed because the copy is UTF-8 whatever the
    // source was.
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING CSVFILE( '%2', '%3', '%4');")
        .arg(SQLiteTable::escapeTableNamed(tableName), quotedLiteral(copyPath), QStringLiteral("UTF-8"),
             quotedLiteral(QString(QLatin1Char(seperator))));
}

bool SQLiteCSVVirtualTable::createTable(const SQLiteCSVVirtualTableOptions& options,
                                        const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                        const QString& queryIdentifier, bool* readFailed, QBError* error)
{
    // Stays true until the copy is written and its separator known, so a return before that point
    // is reported as a read failure.
    if (readFailed)
        *readFailed = true;
    QBError failure;
    if (!writeCopy(options.filePath, options.encodingIndex, options.copyPath, &failure)) {
        QBSetError(error, failure);
        return false;
    }
    QBLog(QStringLiteral("Encoding: %1").arg(4));
    const char seperator = seperatorForText(options.seperatorText, options.copyPath);
    QBLog(QString::asprintf("Import seperator: %c", seperator));
    if (readFailed)
        *readFailed = false;

    // The copy opens for this database only: the file it was made for.
    const QString owner = dbc && dbc->actualURL().isLocalFile() ? dbc->actualURL().toLocalFile() : QString();
    if (owner.isEmpty() || !CSVFileAllowList::recordOwner(options.copyPath, owner)) {
        QFile::remove(options.copyPath);
        QBSetError(error, QBError::withDescription(errorDomain, 5, QStringLiteral("The copy of the CSV file could not be recorded.")));
        return false;
    }
    allowCopies();
    const QString statement = createStatement(options.tableName, options.copyPath, seperator);
    // The result can be ignored: failure is still null from the copy step, and run fills it only
    // when it gives up.
    SQLiteBusyRetry::run(
        [&](QBError* failed) {
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    client->executeNonQuery(statement, blockError);
                },
                queryIdentifier, dbc, failed);
            return failed->isNull();
        },
        &failure);
    if (!failure.isNull()) {
        // A copy no table reads is of no use to anyone.
        QFile::remove(options.copyPath);
        // The owner record goes with its copy; left behind, it would describe a file that no
        // longer exists.
        QFile::remove(CSVFileAllowList::ownerFilePath(options.copyPath));
        QBSetError(error, failure);
        return false;
    }
    return true;
}
