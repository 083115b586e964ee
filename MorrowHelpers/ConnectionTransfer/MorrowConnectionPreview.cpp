/*
 * Reads a connection dictionary into what a preview needs, namely a name, an icon, a search match
 * and an ordered list of lines, and supplies the pixmaps for it. The dictionary functions keep no
 * state beyond constant tables and check a variant's type before using it. For an icon, the type
 * text becomes an image name, the name goes through the application's lookup, and a drawn symbol
 * stands in when the result is a null pixmap. The installed lookup is the one piece of shared
 * state that changes, and a mutex guards it. It has to be installed before the first icon is asked
 * for, or that icon comes from the Qt resources.
 */
#include "ConnectionTransfer/MorrowConnectionPreview.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <mutex>

namespace MorrowConnectionPreview {

namespace {

using KeyList = QList<std::pair<QString, QString>>;

// Built on first use and only read afterwards. In each pair the first text is the key looked up in
// the dictionary and the second is just the label, which is how Snowflake shows serverHost as
// "Account". The order of the pairs is the order of the lines on screen.
const QHash<QString, KeyList>& previewKeysByType()
{
    static const QHash<QString, KeyList> table = [] {
        const KeyList network = {{QStringLiteral("serverHost"), QStringLiteral("Server")},
                                 {QStringLiteral("serverPort"), QStringLiteral("Port")},
                                 {QStringLiteral("database"), QStringLiteral("Database")},
                                 {QStringLiteral("username"), QStringLiteral("Username")}};
        const KeyList mssql = {{QStringLiteral("serverHost"), QStringLiteral("Server")},
                               {QStringLiteral("database"), QStringLiteral("Database")},
                               {QStringLiteral("username"), QStringLiteral("Username")}};
        QHash<QString, KeyList> keys;
        for (const char* type : {"mysql", "mariadb", "postgresql", "postgres", "mongodb", "mongo"})
            keys.insert(QLatin1String(type), network);
        // This entry is also the fallback of previewKeysForType; without it an unlisted type would
        // get an empty list and show none of these lines.
        keys.insert(QStringLiteral("mssql"), mssql);
        keys.insert(QStringLiteral("sqlserver"), mssql);
        keys.insert(QStringLiteral("oracle"), {{QStringLiteral("serverHost"), QStringLiteral("Server")},
                                               {QStringLiteral("SID"), QStringLiteral("SID")},
                                               {QStringLiteral("username"), QStringLiteral("Username")}});
        keys.insert(QStringLiteral("snowflake"), {{QStringLiteral("serverHost"), QStringLiteral("Account")},
                                                  {QStringLiteral("database"), QStringLiteral("Database")},
                                                  {QStringLiteral("username"), QStringLiteral("Username")}});
        keys.insert(QStringLiteral("sqlite"), {{QStringLiteral("sqlitePath"), QStringLiteral("Path")}});
        return keys;
    }();
    return table;
}

// Tests the stored type instead of converting, because toString would also turn a number into
// text.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

QString textOrEmpty(const QVariant& value)
{
    return isText(value) ? value.toString() : QString();
}

// Only a QVariantMap counts; a QVariantHash gives false.
bool isNonEmptyMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap && !value.toMap().isEmpty();
}

} // namespace

// The lookup is case-sensitive, so "MySQL" would miss its own entry and take the fallback. "redis"
// has no entry and gets Server, Database and Username, without Port.
QList<std::pair<QString, QString>> previewKeysForType(const QString& lowerCasedType)
{
    const auto& table = previewKeysByType();
    const auto found = table.constFind(lowerCasedType);
    return found != table.constEnd() ? *found : table.value(QStringLiteral("mssql"));
}

// The key passed in must be lower-case already, as only the dictionary's keys are folded in the
// loop. QVariantMap iterates in sorted order, so of "HOST" and "Host" the first wins, capitals
// sorting before small letters. Without a match the result is an invalid variant.
QVariant valueIgnoringCase(const QVariantMap& connection, const QString& lowerCasedKey)
{
    const auto exact = connection.constFind(lowerCasedKey);
    if (exact != connection.constEnd())
        return *exact;
    for (auto it = connection.constBegin(); it != connection.constEnd(); ++it) {
        if (it.key().toLower() == lowerCasedKey)
            return it.value();
    }
    return {};
}

// The list of keys is a ranking: the first one holding a non-empty text wins, and a number or an
// empty text passes the turn on. With sqlitePath "/data/shop.db" and a host both present, the name
// is "shop.db".
std::optional<QString> connectionDisplayName(const QVariantMap& connection)
{
    for (const char* key : {"displayname", "alias", "sqlitepath", "host", "server", "serverhost"}) {
        const QVariant value = valueIgnoringCase(connection, QLatin1String(key));
        if (!isText(value) || value.toString().isEmpty())
            continue;
        if (qstrcmp(key, "sqlitepath") == 0)
            return QFileInfo(value.toString()).fileName();
        return value.toString();
    }
    return std::nullopt;
}

// An empty type text is still returned as a value; only a missing or non-text type gives nullopt.
std::optional<QString> connectionTypeName(const QVariantMap& connection)
{
    const QVariant value = valueIgnoringCase(connection, QStringLiteral("type"));
    if (!isText(value))
        return std::nullopt;
    return value.toString();
}

// Aliases share one image, so "MariaDB" gives "DatabaseTree-Server-MySQL". A type outside the
// table is appended in its original spelling, not the lower-cased one: "Foo" gives
// "DatabaseTree-Server-Foo".
QString serverImageNameForType(const QString& type)
{
    static const QList<std::pair<QStringList, QString>> table = {
        {{QStringLiteral("mysql"), QStringLiteral("mariadb")}, QStringLiteral("MySQL")},
        {{QStringLiteral("postgresql"), QStringLiteral("postgres")}, QStringLiteral("Postgres")},
        {{QStringLiteral("sqlserver"), QStringLiteral("mssql")}, QStringLiteral("MSSQL")},
        {{QStringLiteral("sqlite")}, QStringLiteral("SQLite")},
        {{QStringLiteral("oracle")}, QStringLiteral("Oracle")},
        {{QStringLiteral("redis")}, QStringLiteral("Redis")},
        {{QStringLiteral("mongodb"), QStringLiteral("mongo")}, QStringLiteral("MongoDB")},
        {{QStringLiteral("couchbase")}, QStringLiteral("Couchbase")},
        {{QStringLiteral("couchdb")}, QStringLiteral("CouchDB")},
        {{QStringLiteral("elasticsearch"), QStringLiteral("elastic")}, QStringLiteral("ElasticSearch")},
        {{QStringLiteral("snowflake")}, QStringLiteral("Snowflake")},
        {{QStringLiteral("bigquery")}, QStringLiteral("BigQuery")},
        {{QStringLiteral("cassandra")}, QStringLiteral("Cassandra")},
        {{QStringLiteral("dynamodb"), QStringLiteral("dynamo")}, QStringLiteral("DynamoDB")},
    };
    const QString lower = type.toLower();
    for (const auto& [names, image] : table) {
        if (names.contains(lower))
            return QStringLiteral("DatabaseTree-Server-") + image;
    }
    return QStringLiteral("DatabaseTree-Server-") + type;
}

QString connectionTypeIconName(const QVariantMap& connection)
{
    const std::optional<QString> type = connectionTypeName(connection);
    if (!type)
        return QStringLiteral("questionmark.circle");
    return serverImageNameForType(*type);
}

// The question mark is drawn directly and does not pass through the application's lookup, so an
// installed lookup cannot replace it.
QPixmap connectionTypeIcon(const QVariantMap& connection)
{
    const QString name = connectionTypeIconName(connection);
    if (name == QStringLiteral("questionmark.circle"))
        return MorrowTransferImages::symbol(name, QApplication::palette().color(QPalette::PlaceholderText), 16);
    return MorrowTransferImages::serverImageNamed(name);
}

// Matches just these two spellings, letter case included, and prefers the first when both hold
// text.
std::optional<QString> connectionSQLitePath(const QVariantMap& connection)
{
    for (const char* key : {"sqlitePath", "SQLite Path"}) {
        const QVariant value = connection.value(QLatin1String(key));
        if (isText(value) && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

// The display name is searched along with the raw fields, which brings in keys the list lacks,
// such as "server", when they supply the name. The texts are lower-cased here but the query is
// not, so a capital in the query can never match. An empty query matches every connection.
bool connectionMatchesSearch(const QVariantMap& connection, const QString& query)
{
    QStringList texts{connectionDisplayName(connection).value_or(QString())};
    for (const char* key : {"alias", "serverHost", "host", "type", "username", "database", "sqlitePath"})
        texts << textOrEmpty(connection.value(QLatin1String(key)));
    for (const QString& text : texts) {
        if (text.toLower().contains(query))
            return true;
    }
    return false;
}

// Text of blanks alone counts as empty. The numbers 0 and false do not, so a caller that treats
// zero as unset has to test for it separately, as displayKeys does.
bool isEmptyPreviewValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::Nullptr)
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().trimmed().isEmpty();
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return value.toList().isEmpty();
    case QMetaType::QVariantMap:
        return value.toMap().isEmpty();
    case QMetaType::QVariantHash:
        return value.toHash().isEmpty();
    default:
        return false;
    }
}

// Either spelling is enough, but the map must have entries: an empty map means no tunnel.
bool hasSSHTunnelDetails(const QVariantMap& connection)
{
    return isNonEmptyMap(connection.value(QStringLiteral("sshTunnelDetails")))
           || isNonEmptyMap(connection.value(QStringLiteral("ssh tunnel details")));
}

bool hasSSLDetails(const QVariantMap& connection)
{
    return isNonEmptyMap(connection.value(QStringLiteral("sslDetails")))
           || isNonEmptyMap(connection.value(QStringLiteral("ssl details")));
}

// The lines come in a fixed order: connection fields, session settings, password, SSH, SSL. For
// type "mysql" with serverHost "db", serverPort 3306 and a blank username, the first group is
// Server and Port; the blank username and the absent database leave no line.
QList<DisplayKey> displayKeys(const QVariantMap& connection)
{
    QList<DisplayKey> lines;
    // Each line gets a fresh id, so the lines of two calls cannot be matched by id even for the
    // same connection; originalKey stays the same.
    const auto add = [&lines](const QString& key, const QString& label, const QVariant& value) {
        lines.append({QUuid::createUuid(), key, label, value});
    };
    const QVariant typeValue = connection.value(QStringLiteral("type"));
    const QString type = isText(typeValue) ? typeValue.toString().toLower() : QString();
    const QVariant useString = connection.value(QStringLiteral("useUserSpecifiedConnectionString"));
    const QString connectionString = textOrEmpty(connection.value(QStringLiteral("userSpecifiedConnectionString")));
    // The flag must be a real Boolean, and the string must not be empty; otherwise the fields of
    // the type are listed as usual. When it applies, the string replaces host, port and database,
    // and only the username is listed beside it.
    if (useString.typeId() == QMetaType::Bool && useString.toBool() && !connectionString.isEmpty()) {
        add(QStringLiteral("userSpecifiedConnectionString"), QStringLiteral("Connection String"), connectionString);
        const QString username = textOrEmpty(connection.value(QStringLiteral("username")));
        if (!username.isEmpty())
            add(QStringLiteral("username"), QStringLiteral("Username"), username);
    } else {
        for (const auto& [key, label] : previewKeysForType(type)) {
            const auto found = connection.constFind(key);
            if (found != connection.constEnd() && !isEmptyPreviewValue(*found))
                add(key, label, *found);
        }
    }
    // What a connection sets on every session it opens comes from the file
    // as much as its host does: each setting is a line of its own, so the
    // user sees all that an import will apply before choosing it. A MySQL
    // time-out of 0 and compression off are the library's defaults, not
    // settings.
    for (const char* sessionKey : {"connectionSessionParameters", "mySQLSessionPreferences"}) {
        const QVariant settings = connection.value(QLatin1String(sessionKey));
        if (settings.typeId() != QMetaType::QVariantMap)
            continue;
        const bool zeroIsUnset = qstrcmp(sessionKey, "mySQLSessionPreferences") == 0;
        // The local copy keeps the map alive while the iterator and the value reference point into
        // it. Settings come out sorted by name.
        const QVariantMap map = settings.toMap();
        for (auto setting = map.cbegin(); setting != map.cend(); ++setting) {
            const QVariant& value = *setting;
            // A number 0 or a false is dropped for mySQLSessionPreferences but shown for
            // connectionSessionParameters. The text "0" is shown for both, since the zero test
            // skips texts.
            if (isEmptyPreviewValue(value) || (zeroIsUnset && !isText(value) && !value.toBool()))
                continue;
            add(QLatin1String(sessionKey) + u'.' + setting.key(), QStringLiteral("Session ") + setting.key(), value);
        }
    }
    for (const char* secureKey : {"secureDetails", "secure details"}) {
        const QVariant secure = connection.value(QLatin1String(secureKey));
        if (secure.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant password = secure.toMap().value(QStringLiteral("password"));
        if (isEmptyPreviewValue(password))
            continue;
        // The label has to stay one that MorrowFieldValue::isPasswordLabel accepts, because the
        // field views choose masking by the key text they are given.
        add(QLatin1String(secureKey) + QStringLiteral(".password"), QStringLiteral("Password"), password);
        // One password line is enough: the second spelling is consulted only when the first holds
        // no password.
        break;
    }
    // For SSH and SSL the preview says only that they are set up; the settings inside the maps are
    // not listed.
    if (hasSSHTunnelDetails(connection))
        add(QStringLiteral("sshTunnel"), QStringLiteral("SSH Tunnel"), QStringLiteral("Configured"));
    if (hasSSLDetails(connection))
        add(QStringLiteral("ssl"), QStringLiteral("SSL"), QStringLiteral("Configured"));
    return lines;
}

} // namespace MorrowConnectionPreview

namespace MorrowTransferImages {

namespace {

// A function-local static is created on first use, so the lookup can be installed during static
// initialisation without depending on the order of source files. The same holds for
// installedLookup.
std::mutex& lookupMutex()
{
    static std::mutex mutex;
    return mutex;
}

ImageLookup& installedLookup()
{
    static ImageLookup lookup;
    return lookup;
}

} // namespace

void setApplicationImageLookup(ImageLookup lookup)
{
    std::lock_guard lock(lookupMutex());
    installedLookup() = std::move(lookup);
}

// The lookup is copied under the lock and called after its release. A lookup that itself calls
// setApplicationImageLookup would otherwise block on the mutex, which is not recursive, and a slow
// image load would hold up other threads.
QPixmap applicationImageNamed(const QString& name)
{
    ImageLookup lookup;
    {
        std::lock_guard lock(lookupMutex());
        lookup = installedLookup();
    }
    if (lookup)
        return lookup(name);
    return QPixmap(QStringLiteral(":/images/%1.png").arg(name));
}

// Passes on a found image in its own size; only the drawn substitute is fixed at 18 logical
// pixels.
QPixmap serverImageNamed(const QString& name)
{
    const QPixmap image = applicationImageNamed(name);
    if (!image.isNull())
        return image;
    return symbol(QStringLiteral("server.rack"), QApplication::palette().color(QPalette::PlaceholderText), 18);
}

// Draws in logical coordinates, with shapes given as fractions of the size so that they scale
// together. At size 16 and a ratio of 2 the pixmap has 32 × 32 device pixels while the painter
// still works in 0 to 16.
QPixmap symbol(const QString& name, const QColor& color, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    // The ratio must be set before the painter opens, or it would draw in device pixels and fill
    // only part of the pixmap. The fill is needed because a new pixmap has undefined contents.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // Strokes grow with the size but do not fall below 1.2: size 12 would give 1.0 and is raised,
    // size 18 gives 1.5.
    const qreal line = qMax<qreal>(1.2, s / 12.0);
    QPen pen(color, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF box(s * 0.12, s * 0.12, s * 0.76, s * 0.76);
    // The check is placed relative to the rectangle passed in, so the same shape serves the bare
    // symbol over the full square and the boxed ones inside their frame.
    const auto checkPath = [&](const QRectF& r) {
        QPainterPath path;
        path.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
        path.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
        path.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.30);
        return path;
    };
    // Cutting 32% from every side leaves the cross the middle 36% of the rectangle, clear of the
    // surrounding circle.
    const auto crossLines = [&](const QRectF& r) {
        const qreal inset = r.width() * 0.32;
        const QRectF c = r.adjusted(inset, inset, -inset, -inset);
        painter.drawLine(c.topLeft(), c.bottomRight());
        painter.drawLine(c.topRight(), c.bottomLeft());
    };
    const bool filled = name.endsWith(QStringLiteral(".fill"));
    const QColor inner = QColor::fromRgbF(1, 1, 1, 0.95);
    if (name == QStringLiteral("server.rack")) {
        for (int i = 0; i < 3; ++i) {
            // The three units start at 0.12, 0.38 and 0.64 of the size and are 0.22 high, which
            // leaves gaps of 0.04. The point drawn in each becomes a round dot as wide as the pen,
            // thanks to the round cap.
            const QRectF unit(s * 0.14, s * (0.12 + i * 0.26), s * 0.72, s * 0.22);
            painter.drawRoundedRect(unit, s * 0.05, s * 0.05);
            painter.drawPoint(QPointF(unit.right() - s * 0.12, unit.center().y()));
        }
    } else if (name == QStringLiteral("questionmark.circle")) {
        painter.drawEllipse(box);
        QFont font = painter.font();
        font.setPixelSize(int(s * 0.55));
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == QStringLiteral("checkmark")) {
        // Reached by the exact name only; the boxed and circled checks start with the same word
        // and are told apart by prefix further down.
        painter.drawPath(checkPath(QRectF(0, 0, s, s)));
    } else if (name == QStringLiteral("chevron.down")) {
        QPainterPath path;
        path.moveTo(s * 0.25, s * 0.38);
        path.lineTo(s * 0.5, s * 0.63);
        path.lineTo(s * 0.75, s * 0.38);
        painter.drawPath(path);
    } else if (name.startsWith(QStringLiteral("checkmark.square")) || name == QStringLiteral("square")
               || name.startsWith(QStringLiteral("minus.square"))) {
        // The filled form paints the body in the symbol's colour first and then switches to a
        // near-white pen, so the mark drawn next stands out on it. The outlined form keeps the
        // coloured pen for both. Plain "square" gets no mark.
        if (filled) {
            painter.setBrush(color);
            painter.drawRoundedRect(box, s * 0.14, s * 0.14);
            painter.setPen(QPen(inner, line * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            painter.drawRoundedRect(box, s * 0.14, s * 0.14);
        }
        if (name.startsWith(QStringLiteral("checkmark")))
            painter.drawPath(checkPath(box));
        else if (name.startsWith(QStringLiteral("minus")))
            painter.drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                             QPointF(box.right() - box.width() * 0.25, box.center().y()));
    } else if (name.startsWith(QStringLiteral("xmark.circle")) || name.startsWith(QStringLiteral("checkmark.circle"))) {
        if (filled) {
            painter.setBrush(color);
            painter.drawEllipse(box);
            painter.setPen(QPen(inner, line * 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        } else {
            painter.drawEllipse(box);
        }
        if (name.startsWith(QStringLiteral("xmark")))
            crossLines(box);
        else
            painter.drawPath(checkPath(box));
    } else if (name.startsWith(QStringLiteral("exclamationmark.triangle"))) {
        // The exclamation mark is a stroke and a dot drawn after the triangle, so in the filled
        // form it lies on top in the near-white pen.
        QPainterPath triangle;
        triangle.moveTo(s * 0.5, s * 0.1);
        triangle.lineTo(s * 0.92, s * 0.86);
        triangle.lineTo(s * 0.08, s * 0.86);
        triangle.closeSubpath();
        if (filled) {
            painter.setBrush(color);
            painter.drawPath(triangle);
            painter.setPen(QPen(inner, line * 1.2, Qt::SolidLine, Qt::RoundCap));
        } else {
            painter.drawPath(triangle);
        }
        painter.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.6));
        painter.drawPoint(QPointF(s * 0.5, s * 0.74));
    } else if (name.startsWith(QStringLiteral("square.and.arrow"))) {
        // The tray is open at the top, with a gap from 0.32 to 0.68 of the width through which the
        // arrow's shaft passes.
        QPainterPath tray;
        tray.moveTo(s * 0.32, s * 0.42);
        tray.lineTo(s * 0.18, s * 0.42);
        tray.lineTo(s * 0.18, s * 0.9);
        tray.lineTo(s * 0.82, s * 0.9);
        tray.lineTo(s * 0.82, s * 0.42);
        tray.lineTo(s * 0.68, s * 0.42);
        painter.drawPath(tray);
        painter.drawLine(QPointF(s * 0.5, s * 0.08), QPointF(s * 0.5, s * 0.64));
        QPainterPath head;
        // The shaft is the same both ways; only the head moves. A name ending in "up" puts the tip
        // at the top end, 0.08, and any other name puts it at the lower end, 0.64.
        if (name.endsWith(QStringLiteral("up"))) {
            head.moveTo(s * 0.34, s * 0.24);
            head.lineTo(s * 0.5, s * 0.08);
            head.lineTo(s * 0.66, s * 0.24);
        } else {
            head.moveTo(s * 0.34, s * 0.48);
            head.lineTo(s * 0.5, s * 0.64);
            head.lineTo(s * 0.66, s * 0.48);
        }
        painter.drawPath(head);
    } else {
        // An unknown name still gives a visible picture, the same outline as "square", instead of
        // a blank pixmap.
        painter.drawRoundedRect(box, s * 0.14, s * 0.14);
    }
    return pixmap;
}

} // namespace MorrowTransferImages
