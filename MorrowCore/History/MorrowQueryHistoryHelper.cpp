/*
 * Keeps a list of executed statements per connection as a JSON array on disk. A connection id is
 * turned into a key, the key into a hash and the hash into a file name, so reading, adding and
 * removing meet at the same file. Adding masks passwords first, then reads the array, drops
 * repeats, puts the new entry in front and replaces the whole file. No list is held in memory:
 * each call goes back to the file, and the serial queue keeps those accesses apart.
 */
#include "MorrowQueryHistoryHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Reader and writer share these keys. Renaming the query key would make the next add drop the
// entries stored under the old one.
const QString kQuery = QStringLiteral("query");
const QString kDate = QStringLiteral("date");
const QString kTitle = QStringLiteral("title");

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A folder needs the execute bit as well, or its owner could not open the files in it.
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Sets permissions only on a folder it has just created, so an existing one keeps its own. The
// path comes back even when creation failed; the failure then shows when a file is opened.
QString ensureFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() && QDir().mkpath(path))
        QFile::setPermissions(path, kPrivateFolder);
    return path;
}

// A missing, unreadable or empty file gives the same empty bytes, which callers take as no
// history.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

MorrowQueryHistoryHelper::MorrowQueryHistoryHelper(const QString& historyFolderPath)
    : m_folderPath(historyFolderPath)
    , m_queue(QBDispatch::createSerialQueue(QBApplicationIdentifier + QStringLiteral(".historyEntriesLock")))
{
}

MorrowQueryHistoryHelper::~MorrowQueryHistoryHelper() = default;

MorrowQueryHistoryHelper& MorrowQueryHistoryHelper::sharedInstance()
{
    // The static's initializer runs once, even with several threads calling. Old files move before
    // the helper exists, so its first read already finds them. The instance is never deleted.
    static MorrowQueryHistoryHelper* instance = [] {
        moveOldHistoryFiles();
        return new MorrowQueryHistoryHelper(historyRootFolderPath());
    }();
    return *instance;
}

QString MorrowQueryHistoryHelper::historyRootFolderPath()
{
    return ensureFolder(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("History")));
}

QString MorrowQueryHistoryHelper::oldHistoryRootFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void MorrowQueryHistoryHelper::moveOldHistoryFiles()
{
    moveOldHistoryFiles(oldHistoryRootFolderPath(), historyRootFolderPath());
}

void MorrowQueryHistoryHelper::moveOldHistoryFiles(const QString& fromFolder, const QString& toFolder)
{
    // A source folder that does not exist lists no names, so nothing is moved.
    const QDir from(fromFolder);
    const QDir to(ensureFolder(toFolder));
    const QStringList names = from.entryList({QStringLiteral("DB-History-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // rename never replaces: a name already in the History folder stays behind.
        if (QFile::rename(from.filePath(name), to.filePath(name)))
            QFile::setPermissions(to.filePath(name), kPrivateFile);
    }
}

QString MorrowQueryHistoryHelper::MD5String(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

// A null id and an empty one give different keys, "HistoryQueries-(null)" and "HistoryQueries-",
// and so different files. Both arguments go into one arg call, so a "%1" inside an id is not
// replaced. Changing this format would cut connections off from their existing files.
QString MorrowQueryHistoryHelper::historyKeyForConnection(const QString& connectionId)
{
    return QStringLiteral("%1-%2").arg(QStringLiteral("HistoryQueries"), connectionId.isNull() ? QStringLiteral("(null)") : connectionId);
}

QString MorrowQueryHistoryHelper::maskPasswords(const QString& sql)
{
    // A literal, with the N or E prefix some servers take. It is read with
    // backslash escapes first; one that only closes without them ('secret\')
    // is read the standard way, so it is masked whichever rule the server has.
    static const QString literal = QStringLiteral(
        R"((?<prefix>[NnEe]?)(?<literal>'(?:[^'\\]|\\.|'')*'|"(?:[^"\\]|\\.|"")*"|'(?:[^']|'')*'|"(?:[^"]|"")*"))");
    static const QRegularExpression patterns[] = {
        // IDENTIFIED BY also takes the password as a bare word (Oracle).
        QRegularExpression(QStringLiteral(R"(\bIDENTIFIED\s+(?:WITH\s+\S+\s+)?(?:BY|AS)\s+(?:(?:PASSWORD\s+)?)") + literal
                               + QStringLiteral(R"(|(?<bare>[^\s'";,()]+)))"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(\bPASSWORD(?:\s+FOR\s+\S+?\s*=|\s*=)?\s*(?:PASSWORD\s*)?\(?\s*)") + literal,
                           QRegularExpression::CaseInsensitiveOption),
    };
    QString masked = sql;
    // The second pattern works on the first one's output. IDENTIFIED BY PASSWORD 'abc' matches
    // both; the second pass just replaces eight asterisks with eight asterisks.
    for (const QRegularExpression& pattern : patterns) {
        QString result;
        // End of the input already copied to the result. For PASSWORD 'abc' the loop copies
        // "PASSWORD " up to the quote, adds the mask and moves this past the closing quote.
        qsizetype last = 0;
        QRegularExpressionMatchIterator it = pattern.globalMatch(masked);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString bare = QStringLiteral("bare");
            // A group that took no part in the match starts at -1, so this tells a bare word from
            // a quoted literal.
            if (match.capturedStart(bare) >= 0) {
                result += QStringView(masked).mid(last, match.capturedStart(bare) - last);
                result += QStringLiteral("********");
                last = match.capturedEnd(bare);
                continue;
            }
            const QString text = match.captured(QStringLiteral("literal"));
            result += QStringView(masked).mid(last, match.capturedStart(QStringLiteral("literal")) - last);
            // Keeps the quote character that was used. The count of asterisks is fixed, so the
            // password's length does not show.
            result += text.at(0) + QStringLiteral("********") + text.at(0);
            last = match.capturedEnd(QStringLiteral("literal"));
        }
        result += QStringView(masked).mid(last);
        masked = result;
    }
    return masked;
}

QString MorrowQueryHistoryHelper::historyFolderPath() const
{
    return ensureFolder(m_folderPath);
}

QString MorrowQueryHistoryHelper::cacheURLForConnection(const QString& connectionId) const
{
    return QDir(historyFolderPath()).filePath(QStringLiteral("DB-History-%1.json").arg(MD5String(historyKeyForConnection(connectionId))));
}

QList<MorrowQueryHistoryEntry> MorrowQueryHistoryHelper::queryHistoryForConnection(const QString& connectionId) const
{
    const QString path = cacheURLForConnection(connectionId);
    QByteArray data;
    // The lambda may fill a local by reference because sync returns only after it has run. Parsing
    // happens outside the queue, which is held just for the read.
    m_queue->sync([&] { data = readFile(path); });
    QList<MorrowQueryHistoryEntry> entries;
    if (data.isEmpty())
        return entries;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return entries;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        MorrowQueryHistoryEntry entry;
        entry.setQuery(object.value(kQuery).toString());
        // Dates are stored as seconds with a fraction: 1.5 becomes 1500 ms. An entry without a
        // date reads as the start of 1970, UTC.
        entry.setQueryDate(QDateTime::fromMSecsSinceEpoch(qint64(object.value(kDate).toDouble(0) * 1000.0), Qt::UTC));
        if (object.value(kTitle).isString())
            entry.setSystemQueryTitle(object.value(kTitle).toString());
        entries.append(entry);
    }
    return entries;
}

void MorrowQueryHistoryHelper::addQueryToHistory(const QString& query, const QString& systemQueryTitle, const QString& connectionId)
{
    const MachTimer timer = MachTimer::startTimer();
    // Secrets never reach the history file.
    const QString text = maskPasswords(query.trimmed());
    // The limit applies to the trimmed and masked text, not to what the caller passed.
    if (!text.isEmpty() && text.size() <= maximumQueryLength) {
        const QString path = cacheURLForConnection(connectionId);
        m_queue->sync([&] {
            QJsonArray entries;
            const QByteArray existing = readFile(path);
            if (!existing.isEmpty()) {
                const QJsonDocument document = QJsonDocument::fromJson(existing);
                if (document.isArray())
                    entries = document.array();
            }
            // Advances only past entries that stay, since a removal shifts the next one into the
            // same index.
            for (qsizetype i = 0; i < entries.size();) {
                const QJsonValue element = entries.at(i);
                if (element.isObject()) {
                    const QJsonValue stored = element.toObject().value(kQuery);
                    const QString storedText = stored.toString();
                    // Case is ignored, so adding "select 1" removes a stored "SELECT 1" and only
                    // the new spelling remains, at the front.
                    if (!stored.isString() || storedText.compare(text, Qt::CaseInsensitive) == 0 || storedText.size() > maximumQueryLength) {
                        entries.removeAt(i);
                        continue;
                    }
                }
                ++i;
            }
            QJsonObject entry{{kQuery, text}, {kDate, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0}};
            if (!systemQueryTitle.isEmpty())
                entry.insert(kTitle, systemQueryTitle);
            entries.prepend(entry);
            // Entries are newest first, so the oldest go from the end: 1000 stored plus a new one
            // drops one.
            while (entries.size() > maximumEntries)
                entries.removeLast();

            // Writes to a temporary file that takes the real name on commit, so a failed write
            // leaves the previous history whole.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return;
            // Set before any byte is written, so the statements are not readable by others in the
            // meantime.
            file.setPermissions(kPrivateFile);
            file.write(QJsonDocument(entries).toJson(QJsonDocument::Indented));
            if (file.commit())
                QFile::setPermissions(path, kPrivateFile);
        });
    }
    QBLog(QString::asprintf("addQueryToHistory took %0.2f", timer.elapsedSeconds()));
}

bool MorrowQueryHistoryHelper::removeHistoryForConnection(const QString& connectionId)
{
    const QString path = cacheURLForConnection(connectionId);
    bool removed = false;
    // A connection without a file counts as removed; false means the file exists but could not be
    // deleted.
    m_queue->sync([&] { removed = !QFile::exists(path) || QFile::remove(path); });
    return removed;
}
