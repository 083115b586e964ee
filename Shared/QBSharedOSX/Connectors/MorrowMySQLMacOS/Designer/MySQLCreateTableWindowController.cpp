#include "Designer/MySQLCreateTableWindowController.h"

#include <MorrowMySQLCore/Designer/MySQLColumnTypes.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QString kMySQLCreateTableDefaultMarker = QStringLiteral("[Default]");

QString mySQLCreateTableIdentifier(const QString& step)
{
    return QStringLiteral("%1:%2").arg(QStringLiteral("MySQLCreateTableWindowController"), step);
}

// Runs the text through the pool on the calling thread and hands each row to
// the reader.
void mySQLCreateTableRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql, const QString& step,
                          const std::function<void(DatabaseResultSet&)>& read, QBError* error, bool retry = false)
{
    MorrowPoolRunOptions options;
    options.retryOnError = retry;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(sql, blockError);
            if (!rows)
                return;
            while (rows->next(blockError))
                read(*rows);
        },
        mySQLCreateTableIdentifier(step), dbc, error, options);
}

// A named catalogue query with its placeholders filled, or nothing.
std::optional<QString> mySQLCreateTableQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                             const QHash<QString, MorrowQueryTemplateValue>& values)
{
    QBError error;
    const std::optional<QString> text = dbc->queryLoader()->queryByTitle(title, &error);
    if (!text)
        return std::nullopt;
    return MorrowQueryTemplate::fill(*text, values, *dbc->escaper(), &error);
}

QStringList mySQLSortedIgnoringCase(QStringList names)
{
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

// A column type the import may hand over: one of the server's type names
// the type table knows (the mapping proposes "integer" too), at most two
// numbers in parentheses, then unsigned or zerofill. Anything else could
// change the statement.
bool mySQLIsListedType(const QString& type)
{
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]+)( *\\( *[0-9]+ *(, *[0-9]+ *)?\\))?( +(unsigned|zerofill))*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(type);
    if (!match.hasMatch())
        return false;
    const QString base = match.captured(1);
    return MySQLColumnTypes::isKnown(base);
}

} // namespace

// What a worker read for the popups; empty parts leave their popup alone.
struct MySQLCreateTableWindowController::Lists {
    std::optional<QString> defaultCharacterSet;
    std::optional<QString> defaultCollation;
    std::optional<std::pair<QString, QStringList>> engines;
    std::optional<std::pair<QHash<QString, QString>, QStringList>> characterSets;
    std::optional<std::pair<QString, QStringList>> collations;
    // The collations are those of the "[Default]" character set.
    bool collationsOfTheDefault = true;
};

MySQLCreateTableWindowController::MySQLCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("MySQLCreateTableWindowController"));
    // The tree only names the table for the designer; the import asks for it.
    setActuallyCreatesTable(false);
    buildWindow();
}

MySQLCreateTableWindowController::~MySQLCreateTableWindowController() = default;

void MySQLCreateTableWindowController::buildWindow()
{
    hideSchemaField();
    connect(tableNameTextField(), &QLineEdit::returnPressed, this, [this] {
        if (acceptButton()->isEnabled())
            onAccept();
    });
    m_enginePopupButton = new QComboBox(this);
    m_characterSetPopupButton = new QComboBox(this);
    m_collationPopupButton = new QComboBox(this);
    addFormRow(tr("Engine:"), m_enginePopupButton);
    addFormRow(tr("Character Set:"), m_characterSetPopupButton);
    addFormRow(tr("Collation:"), m_collationPopupButton);
    connect(m_characterSetPopupButton, qOverload<int>(&QComboBox::activated), this, [this] { onCharacterSet(); });
}

void MySQLCreateTableWindowController::busyChanged(bool busy)
{
    m_enginePopupButton->setEnabled(!busy);
    m_characterSetPopupButton->setEnabled(!busy);
    m_collationPopupButton->setEnabled(!busy);
}

void MySQLCreateTableWindowController::fillPopup(QComboBox* popup, const QString& defaultName, QStringList names)
{
    popup->clear();
    popup->addItem(QStringLiteral("%1 %2").arg(kMySQLCreateTableDefaultMarker, defaultName));
    popup->insertSeparator(1);
    popup->addItems(mySQLSortedIgnoringCase(std::move(names)));
    popup->setCurrentIndex(0);
}

void MySQLCreateTableWindowController::applyLists(const Lists& lists)
{
    if (lists.defaultCharacterSet)
        m_defaultCharacterSet = *lists.defaultCharacterSet;
    if (lists.defaultCollation)
        m_defaultCollation = *lists.defaultCollation;
    if (lists.engines) {
        m_defaultEngine = lists.engines->first;
        fillPopup(m_enginePopupButton, m_defaultEngine, lists.engines->second);
    }
    if (lists.characterSets) {
        m_defaultCollations = lists.characterSets->first;
        fillPopup(m_characterSetPopupButton, m_defaultCharacterSet, lists.characterSets->second);
    }
    if (lists.collations)
        fillPopup(m_collationPopupButton,
                  lists.collationsOfTheDefault && !m_defaultCollation.isEmpty()
                      ? m_defaultCollation
                      : m_defaultCollations.value(lists.collations->first),
                  lists.collations->second);
}

namespace {

std::pair<QString, QStringList> mySQLLoadCollations(const std::shared_ptr<MorrowDBC>& dbc, QString characterSet)
{
    if (characterSet.isEmpty())
        characterSet = QStringLiteral("latin1");
    QStringList collations;
    if (const auto sql = mySQLCreateTableQuery(dbc, QStringLiteral("List_CollationsForCharacterSet"),
                                               {{QStringLiteral("CHARACTER_SET"), MorrowQueryTemplateValue::literal(characterSet)}})) {
        QBError error;
        mySQLCreateTableRows(dbc, *sql, QStringLiteral("loadCollationsForCharacterSet:"),
                             [&](DatabaseResultSet& rows) { collations.append(rows.stringForColumnIndex(0).value_or(QString())); },
                             &error);
    }
    return {characterSet, collations};
}

} // namespace

void MySQLCreateTableWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    loadLists([](const std::shared_ptr<MorrowDBC>& details) {
        Lists lists;
        // The database's default character set; older servers have latin1.
        QString characterSet = QStringLiteral("latin1");
        QString collation;
        const auto version = MySQLVersionHelper::sharedInstance().versionInfoForIdentifier(details->connectionId());
        if (version && version->versionMajor > 4) {
            characterSet.clear();
            const QString database = details->database();
            const auto sql = mySQLCreateTableQuery(
                details, QStringLiteral("Get_DatabaseDefaultCharactersetAndCollation"),
                {{QStringLiteral("DATABASE_NAME"), database.isEmpty()
                                                       ? MorrowQueryTemplateValue::clause(QStringLiteral("DATABASE()"))
                                                       : MorrowQueryTemplateValue::literal(database)}});
            if (sql) {
                QBError error;
                mySQLCreateTableRows(details, *sql, QStringLiteral("loadDefaults"),
                                     [&](DatabaseResultSet& rows) {
                                         characterSet = rows.stringForColumnIndex(0).value_or(QString());
                                         collation = rows.stringForColumnIndex(1).value_or(QString());
                                     },
                                     &error, true);
            }
            QBLog(QStringLiteral("Default character-set: %1").arg(characterSet));
        }
        lists.defaultCharacterSet = characterSet;
        lists.defaultCollation = collation;

        QString defaultEngine;
        QStringList engines;
        QBError error;
        mySQLCreateTableRows(details, QStringLiteral("SHOW ENGINES"), QStringLiteral("loadEngines"),
                             [&](DatabaseResultSet& rows) {
                                 const QString support = rows.stringForColumn(QStringLiteral("Support")).value_or(QString());
                                 const QString engine = rows.stringForColumn(QStringLiteral("Engine")).value_or(QString());
                                 if (support.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0)
                                     defaultEngine = engine;
                                 else if (support.compare(QLatin1String("YES"), Qt::CaseInsensitive) != 0)
                                     return;
                                 engines.append(engine);
                             },
                             &error);
        lists.engines = std::make_pair(defaultEngine, engines);

        QHash<QString, QString> defaults;
        QStringList names;
        mySQLCreateTableRows(details, QStringLiteral("SHOW CHARACTER SET;"), QStringLiteral("loadCreateTableDetails"),
                             [&](DatabaseResultSet& rows) {
                                 const QString name = rows.stringForColumnIndex(0).value_or(QString());
                                 defaults.insert(name, rows.stringForColumnIndex(2).value_or(QString()));
                                 names.append(name);
                             },
                             &error);
        lists.characterSets = std::make_pair(defaults, names);
        lists.collations = mySQLLoadCollations(details, characterSet);
        return lists;
    });
}

void MySQLCreateTableWindowController::onCharacterSet()
{
    const QString title = m_characterSetPopupButton->currentText();
    const bool isDefault = title.contains(kMySQLCreateTableDefaultMarker);
    const QString characterSet = isDefault ? m_defaultCharacterSet : title;
    loadLists([characterSet, isDefault](const std::shared_ptr<MorrowDBC>& details) {
        Lists lists;
        lists.collations = mySQLLoadCollations(details, characterSet);
        // A character set chosen by name, without COLLATE, takes its own default.
        lists.collationsOfTheDefault = isDefault;
        return lists;
    });
}

void MySQLCreateTableWindowController::loadLists(const std::function<Lists(const std::shared_ptr<MorrowDBC>&)>& read)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto lists = std::make_shared<Lists>();
    runOnWorker([details, read, lists] { *lists = details ? read(details) : Lists(); },
                [this, lists] {
                    applyLists(*lists);
                    Q_EMIT listsLoaded();
                });
}

QStringList MySQLCreateTableWindowController::createdTablePath() const
{
    return {createdTableName()};
}

QString MySQLCreateTableWindowController::chosen(QComboBox* popup, const QString& defaultName) const
{
    const QString title = popup->currentText();
    return title.contains(kMySQLCreateTableDefaultMarker) ? defaultName : title.trimmed();
}

QVariant MySQLCreateTableWindowController::createdTableParameters() const
{
    const auto plain = [](QComboBox* popup) { return popup->currentText().remove(kMySQLCreateTableDefaultMarker).trimmed(); };
    return QVariantMap{{QStringLiteral("characterSet"), plain(m_characterSetPopupButton)},
                       {QStringLiteral("collation"), plain(m_collationPopupButton)},
                       {QStringLiteral("engine"), plain(m_enginePopupButton)}};
}

QString MySQLCreateTableWindowController::createStatement(const QString& tableName, const QString& engine,
                                                          const QString& characterSet, const QString& collation,
                                                          QBError* error) const
{
    QStringList definitions;
    QStringList keyColumns;
    // Every listed type has a name, so each line reads "name type [NOT ]NULL".
    if (!rebuiltColumnDefinitions(&mySQLIsListedType, &definitions, &keyColumns, error))
        return QString();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    if (!keyColumns.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY(%1)").arg(keyColumns.join(QStringLiteral(", "))));
    if (definitions.isEmpty())
        definitions.append(QStringLiteral("id INTEGER NOT NULL, PRIMARY KEY(id)"));
    QString name = tableName;
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    // The chosen names come from the server's lists; they are quoted all the same.
    QString options = QStringLiteral("ENGINE = %1").arg(escaper->escapeObject(engine));
    if (!characterSet.isEmpty())
        options += QStringLiteral(", CHARACTER SET %1").arg(escaper->escapeObject(characterSet));
    if (!collation.isEmpty())
        options += QStringLiteral(" COLLATE %1").arg(escaper->escapeObject(collation));
    return QStringLiteral("CREATE TABLE `%1` (").arg(name) + definitions.join(QStringLiteral(",\r\n"))
        + QStringLiteral("\r\n)\r\n%1;").arg(options);
}

void MySQLCreateTableWindowController::onAccept()
{
    if (isBusy())
        return;
    const QString name = createdTablePath().value(0);
    if (name.isEmpty()) {
        showError(QStringLiteral("Invalid table name"), nullptr, QStringLiteral("The table name you have entered is invalid."));
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    QString statement;
    QBError buildError;
    if (!details || !details->escaper())
        buildError = QBError::withDescription(QBApplicationIdentifier, 0, tr("The connection has no escaper."));
    else if (actuallyCreatesTable()) {
        // "[Default]" writes no clause: the table takes the database's own.
        const QString characterSet = chosen(m_characterSetPopupButton, QString());
        const QString collation = chosen(m_collationPopupButton, QString());
        statement = createStatement(name, chosen(m_enginePopupButton, m_defaultEngine), characterSet, collation, &buildError);
    }
    if (!buildError.isNull()) {
        showError(QStringLiteral("Unable to create table"), nullptr, buildError.localizedDescription());
        return;
    }
    const QString database = details->database();
    auto exists = std::make_shared<bool>(false);
    auto error = std::make_shared<QBError>();
    runOnWorker(
        [details, name, database, statement, exists, error] {
            // The name compared as it is: a LIKE pattern would let "_" and "%"
            // match other tables.
            QBError checkError;
            const QString check =
                QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = %1 AND TABLE_NAME = %2")
                    .arg(database.isEmpty() ? QStringLiteral("DATABASE()") : details->escaper()->escapeStringLiteral(database),
                         details->escaper()->escapeStringLiteral(name));
            mySQLCreateTableRows(details, check, QStringLiteral("onAccept:"), [&](DatabaseResultSet&) { *exists = true; },
                                 &checkError, true);
            if (!*exists && !statement.isEmpty()) {
                MorrowDatabaseConnectionPool::executeQuery(
                    [&statement](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                        client->executeNonQuery(statement, blockError);
                    },
                    mySQLCreateTableIdentifier(QStringLiteral("onAccept:")), details, error.get());
            }
        },
        [this, exists, error, name] {
            if (*exists) {
                showError(QStringLiteral("Unable to create table"), tableNameTextField(),
                          QStringLiteral("Table `%1` already exist.").arg(name));
                return;
            }
            if (!error->isNull()) {
                showError(QStringLiteral("Unable to create table"), nullptr, error->localizedDescription());
                return;
            }
            finishAccepted();
        });
}

#include "moc_MySQLCreateTableWindowController.cpp"
