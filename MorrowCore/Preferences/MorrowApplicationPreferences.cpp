/*
 * Loads, saves and syncs the application's settings, driven by one table that ties a stored key to
 * a member, a group and a rule for a missing value. Loading reads user defaults group by group,
 * lets the section objects read their own keys, then lays an accepted cloud copy over the result.
 * Saving goes the other way: user defaults first, then the cloud text, then the notification.
 * Cloud copies are ordered by their time stamp against the last copy applied and the last local
 * save, so the save time has to be set before the copy is built.
 */
#include "MorrowApplicationPreferences.h"

#include <QBCore/Logging/QBLogHelper.h>
#include "MorrowPreferenceValues.h"
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include "QBKeyboardShortcut.h"
#include "SQLPreferences.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <variant>

namespace {

// The groups let load and save handle the table in separate passes. In the cloud copy the
// formatter and SQLite groups lie in sections of their own.
enum Group { MainGroup, FormatterGroup, SQLiteGroup, LateGroup };

// What load does when user defaults have no value for a key.
enum class Absent { Zero, Keep, Fallback };

// These names are part of the stored cloud text: under a changed name, sectionOf would not find
// the section in copies already written.
const QString kSQLiteSection = QStringLiteral("SQLitePreferences");
const QString kFormatterSection = QStringLiteral("FormatterPreferences");
const QString kResultsGridSection = QStringLiteral("ResultsGridPreferences");
const QString kShortcutSection = QStringLiteral("ShortcutPreferences");
const QString kAutocompleteSection = QStringLiteral("AutocompletePreferences");
const QString kLoggingSection = QStringLiteral("LoggingPreferences");
// Seconds since the epoch with a fraction, stamped when the copy is built.
const QString kLastModified = QStringLiteral("LastModified");
// Spelled as stored: a changed letter here, or in a key of the table below, would leave values
// already saved unread.
const QString kCSVSeparatorKey = QStringLiteral("ApplicationPreference-CSVFieldSeperator");
const QString kCSVQualifierKey = QStringLiteral("ApplicationPreference-CSVFieldQualifier");
const QString kDarkThemeKey = QStringLiteral("ApplicationPreference-DarkThemeName");
const QString kQueryExecutionStyleKey = QStringLiteral("ApplicationPreference-QueryExecutionStyle");
const QString kSyncKey = QStringLiteral("ApplicationPreference-SyncVia_iCloud");

using MorrowPreferenceValues::pref;

// No separator is put between the parts, so the texts passed in begin with a space and a dash.
void logLine(const char* operation, const QString& text)
{
    QBLog(QStringLiteral("MorrowApplicationPreferences:") + QLatin1String(operation) + text);
}

// Gives nothing both for a missing name and for a value that is not a JSON object, so a caller has
// one case to handle.
std::optional<QJsonObject> sectionOf(const QJsonObject& dictionary, const QString& name)
{
    const QJsonValue value = dictionary.value(name);
    if (value.isObject())
        return value.toObject();
    return std::nullopt;
}

} // namespace

using Prefs = MorrowApplicationPreferences;
using Field = std::variant<bool Prefs::*, qint32 Prefs::*, quint64 Prefs::*, double Prefs::*, QString Prefs::*>;

// One row of the settings table. The type of the member pointer picks the conversion in each
// std::visit, so a new setting of one of the five types needs a member and a row in storedValues,
// but no code of its own for loading, saving, copying or syncing.
struct MorrowApplicationPreferences::StoredValue {
    QString key;
    Field field;
    int group;
    // Read by loadValues alone. Zero gives false, 0 or a null string, Keep leaves the member as it
    // stands, and Fallback takes the next field, which counts for bools and numbers but not for
    // text.
    Absent absent;
    QVariant fallback;
    // Carried by the cloud copy (top level for the main and late groups).
    bool inCloud;
};

// All synced settings travel as one JSON text under this key, so a write carries the full set and
// not only what changed.
const QString MorrowApplicationPreferences::cloudKey = QStringLiteral("kApplicationPrefrences");
// Time of the last save on this machine, in seconds since the epoch. It stays out of the cloud
// copy, so a machine judges a copy by its own saves.
const QString MorrowApplicationPreferences::localLastModifiedKey = QStringLiteral("ApplicationPreference-LocalLastModified");

const std::vector<MorrowApplicationPreferences::StoredValue>& MorrowApplicationPreferences::storedValues()
{
    // Built on the first call and shared by all instances, since a row names a member and not an
    // object. Rows ending in false stay on this machine: membersOf leaves them out, and
    // applyMembers passes over them even when a copy has the key.
    static const std::vector<StoredValue> values = {
        {pref("ShowLingNumber"), &Prefs::m_showLineNumbers, MainGroup, Absent::Zero, {}, true},
        {pref("EnableSyntaxHighlighting"), &Prefs::m_enableSyntaxHighlighting, MainGroup, Absent::Zero, {}, true},
        {pref("ScrollbarVisibility"), &Prefs::m_scrollbarVisibility, MainGroup, Absent::Keep, {}, true},
        {pref("AutocompleteEnabled"), &Prefs::m_enableAutocomplete, MainGroup, Absent::Keep, {}, true},
        {pref("AutocompleteDelayV2"), &Prefs::m_autocompleteDelay, MainGroup, Absent::Zero, {}, true},
        {pref("AutoBracketsAndQuotes"), &Prefs::m_enableAutoBracketsAndQuotes, MainGroup, Absent::Zero, {}, true},
        {pref("DisableFeedback"), &Prefs::m_disableFeedback, MainGroup, Absent::Zero, {}, true},
        {kSyncKey, &Prefs::m_syncVia_iCloud, MainGroup, Absent::Zero, {}, true},
        {pref("ThemeName"), &Prefs::m_themeName, MainGroup, Absent::Zero, {}, true},
        {kDarkThemeKey, &Prefs::m_darkThemeName, MainGroup, Absent::Zero, {}, true},
        {kQueryExecutionStyleKey, &Prefs::m_queryExecutionStyle, MainGroup, Absent::Zero, {}, true},
        {pref("QueryEditorLineWrap"), &Prefs::m_queryEditorLineWrap, MainGroup, Absent::Zero, {}, true},
        {pref("AutoIndentEnabled"), &Prefs::m_enableAutoIndent, MainGroup, Absent::Zero, {}, true},
        {pref("TabsAsSpacesCount"), &Prefs::m_tabsAsSpaceCount, MainGroup, Absent::Zero, {}, true},
        {pref("DisableSampleConnections"), &Prefs::m_disableSampleConnections, MainGroup, Absent::Zero, {}, true},
        {pref("DisableAutosaveFiles"), &Prefs::m_disableAutosaveFiles, MainGroup, Absent::Zero, {}, true},
        {pref("StartupRestoreStyleV2"), &Prefs::m_startupRestoreStyle, MainGroup, Absent::Zero, {}, true},

        {pref("QueryFormatterKeywordsAction"), &Prefs::m_queryFormatterKeywordsAction, FormatterGroup, Absent::Fallback, 1, true},
        {pref("QueryFormatterFunctionsAction"), &Prefs::m_queryFormatterFunctionsAction, FormatterGroup, Absent::Fallback, 1, true},
        {pref("QueryFormatterTablesAndColumnsAction"), &Prefs::m_queryFormatterTablesAndColumnsAction, FormatterGroup, Absent::Fallback,
         3, true},
        {pref("FormatCaseDuringTyping"), &Prefs::m_formatCaseDuringTyping, FormatterGroup, Absent::Keep, {}, true},
        {pref("FormatCaseAfterWordCompletion"), &Prefs::m_formatCaseAfterWordCompletion, FormatterGroup, Absent::Keep, {}, true},

        {pref("EnableTableRowCounts"), &Prefs::m_enableTableRowCounts, SQLiteGroup, Absent::Zero, {}, true},
        {pref("DisplayColumnsInTreeView"), &Prefs::m_displayColumnsInTreeView, SQLiteGroup, Absent::Zero, {}, true},
        {pref("SQLiteTimestampDisplayStyle"), &Prefs::m_sqliteTimestampDisplayStyle, SQLiteGroup, Absent::Fallback, 1, true},
        {pref("SQLiteAutoReloadDatabase"), &Prefs::m_sqliteAutoReloadDatabase, SQLiteGroup, Absent::Zero, {}, true},
        {pref("EnableSystemTables"), &Prefs::m_enableSystemTables, SQLiteGroup, Absent::Zero, {}, true},
        {pref("EnforceForeignKeys"), &Prefs::m_enforceForeignKeys, SQLiteGroup, Absent::Zero, {}, true},

        {pref("EnableFreeTDSLogging"), &Prefs::m_enableFreeTDSLogging, LateGroup, Absent::Zero, {}, true},
        {pref("ServerBasedResultsSorting"), &Prefs::m_serverBasedResultsSorting, LateGroup, Absent::Zero, {}, true},
        {pref("SetAsDefaultFileExtensionHandler"), &Prefs::m_setAsDefaultFileExtensionHandler, LateGroup, Absent::Zero, {}, false},
        {pref("AutomaticReconnect"), &Prefs::m_automaticReconnect, LateGroup, Absent::Zero, {}, false},
        {pref("AutomaticallyCheckForUpdates"), &Prefs::m_automaticallyCheckForUpdates, LateGroup, Absent::Fallback, true, false},
        {pref("kEnableAutocompleteJoins"), &Prefs::m_enableAutocompleteJoins, LateGroup, Absent::Zero, {}, false},
    };
    return values;
}

// Reads no setting; that waits for load. Only the addresses are kept, so both stores must outlive
// this object and its copies. A null cloud store is allowed: nothing is then read from or written
// to the cloud.
MorrowApplicationPreferences::MorrowApplicationPreferences(QBUserDefaults& defaults, QBCloudKeyValueStore* cloudStore)
    : m_defaults(&defaults)
    , m_cloudStore(cloudStore)
{
}

// Goes through the assignment, so the list of what a copy takes over exists once.
MorrowApplicationPreferences::MorrowApplicationPreferences(const MorrowApplicationPreferences& other)
    : QBTextViewPreferencesDelegate()
{
    *this = other;
}

// Members in the table are copied through storedValues, so a new row needs no change here, while a
// member outside the table has to be added by hand. The copy uses the same defaults and cloud
// store as its source, so saving the copy overwrites the source's stored settings.
MorrowApplicationPreferences& MorrowApplicationPreferences::operator=(const MorrowApplicationPreferences& other)
{
    if (this == &other)
        return *this;
    m_defaults = other.m_defaults;
    m_cloudStore = other.m_cloudStore;
    m_localLastModified = other.m_localLastModified;
    for (const StoredValue& value : storedValues())
        std::visit([&](auto member) { this->*member = other.*member; }, value.field);
    m_csvPreferences = other.m_csvPreferences;
    m_resultGridPreferences = other.m_resultGridPreferences;
    m_shortcutPreferences = other.m_shortcutPreferences;
    m_autocompletePreferences = other.m_autocompletePreferences;
    m_loggingPreferences = other.m_loggingPreferences;
    // Not a property of the settings: a copy has applied no cloud copy.
    m_lastModified = 0;
    return *this;
}

MorrowApplicationPreferences::~MorrowApplicationPreferences() = default;

// The local static makes threads that arrive during the first call wait until load is done. Code
// run by load must not come back here, as re-entering the initialization is undefined. The object
// is not deleted, so no destructor runs on it at exit.
MorrowApplicationPreferences& MorrowApplicationPreferences::sharedInstance()
{
    static MorrowApplicationPreferences* instance = [] {
        auto* model = new MorrowApplicationPreferences(QBUserDefaults::standardUserDefaults(), &QBCloudKeyValueStore::defaultStore());
        model->load();
        return model;
    }();
    return *instance;
}

// Posted by updateAndNotify once everything is written. load and loadFromDictionary change members
// without posting it.
QString MorrowApplicationPreferences::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".MorrowApplicationPreferences");
}

// To count, these have to be registered before load reads the defaults. AutomaticReconnect shows
// why: its row says Zero, so with nothing stored and nothing registered it would load as false,
// not true.
QVariantMap MorrowApplicationPreferences::builtInDefaults()
{
    return {
        {pref("AutocompleteDelayV2"), 1.25},
        {pref("AutomaticReconnect"), true},
        {pref("DisableFeedback"), false},
        {pref("DisableSampleConnections"), false},
        {MorrowShortcutPreferences::enableCmdNumberTabSwitchKey, true},
        {MorrowResultGridPreferences::alwaysShowForeignKeysKey, true},
        {MorrowResultGridPreferences::rightAlignNumericsKey, true},
        {pref("ServerBasedResultsSorting"), true},
        {pref("SetAsDefaultFileExtensionHandler"), true},
        {pref("StartupRestoreStyleV2"), 1},
        {pref("kEnableAutocompleteJoins"), true},
    };
}

void MorrowApplicationPreferences::registerBuiltInDefaults(QBUserDefaults& defaults)
{
    defaults.registerDefaults(builtInDefaults());
}

// A stored value may be the character itself or a word for it in any letter case: "tab" gives a
// tab character, "|" stays as it is, and text matching none of the words passes through unchanged.
// The words are turned into characters here, so the rest of the class works with the characters.
QBCSVPreferences MorrowApplicationPreferences::loadCSVPreferences(const QBUserDefaults& defaults)
{
    QString separator = defaults.stringForKey(kCSVSeparatorKey);
    // Empty text counts as unset. A null separator, which updateAndNotify stores as empty text,
    // therefore comes back as a comma, and a null qualifier as a double quote.
    if (separator.isEmpty())
        separator = QStringLiteral(",");
    if (separator.compare(u"Comma", Qt::CaseInsensitive) == 0)
        separator = QStringLiteral(",");
    else if (separator.compare(u"Tab", Qt::CaseInsensitive) == 0)
        separator = QStringLiteral("\t");
    else if (separator.compare(u"Semicolon", Qt::CaseInsensitive) == 0)
        separator = QStringLiteral(";");
    else if (separator.compare(u"Pipe", Qt::CaseInsensitive) == 0)
        separator = QStringLiteral("|");

    QString qualifier = defaults.stringForKey(kCSVQualifierKey);
    if (qualifier.isEmpty())
        qualifier = QStringLiteral("\"");
    if (qualifier.compare(u"Single quote", Qt::CaseInsensitive) == 0)
        qualifier = QStringLiteral("'");
    else if (qualifier.compare(u"Double quote", Qt::CaseInsensitive) == 0)
        qualifier = QStringLiteral("\"");

    QBCSVPreferences preferences;
    preferences.setFieldSeperator(separator);
    preferences.setFieldQualifier(qualifier);
    return preferences;
}

// A null defaults means the standard user defaults and not the store an instance was built with;
// to read from another store, pass it.
QBKeyboardShortcut MorrowApplicationPreferences::keyboardShortcutWithEquivalent(const QString& equivalentKey, const QString& maskKey,
                                                                              const QString& defaultKeyEquivalent, quint64 defaultMask,
                                                                              const QBUserDefaults* defaults)
{
    return MorrowShortcutPreferences::keyboardShortcutWithEquivalent(defaults ? *defaults : QBUserDefaults::standardUserDefaults(),
                                                                     equivalentKey, maskKey, defaultKeyEquivalent, defaultMask);
}

// Fills one group's members; a stored value wins, otherwise the row's rule decides. With nothing
// stored, QueryFormatterTablesAndColumnsAction becomes 3 and TabsAsSpacesCount 0, while
// FormatCaseDuringTyping keeps what it held, so loading again does not take it back to its initial
// value.
void MorrowApplicationPreferences::loadValues(const QBUserDefaults& defaults, int group)
{
    for (const StoredValue& value : storedValues()) {
        if (value.group != group)
            continue;
        // Asked on its own because a bool or number read cannot tell a stored false or 0 from a
        // missing value.
        const bool has = MorrowPreferenceValues::hasValue(defaults, value.key);
        if (!has && value.absent == Absent::Keep)
            continue;
        // For a Zero row the 0 turns into false, 0.0 or 0 below; text members do not use it.
        const QVariant fallback = value.absent == Absent::Fallback ? value.fallback : QVariant(0);
        // The lambda is compiled once for each member type. Its last branch serves both integer
        // types, qint32 and quint64, hence the cast to T.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    this->*member = has ? defaults.boolForKey(value.key) : fallback.toBool();
                else if constexpr (std::is_same_v<T, double>)
                    this->*member = has ? defaults.doubleForKey(value.key) : fallback.toDouble();
                else if constexpr (std::is_same_v<T, QString>)
                    this->*member = has ? defaults.stringForKey(value.key) : QString();
                else
                    this->*member = T(has ? defaults.integerForKey(value.key) : fallback.toLongLong());
            },
            value.field);
    }
}

// Writes the group's members whether they changed or not, so a value that came from an absent rule
// is a stored one after the first save. Null text is the exception.
void MorrowApplicationPreferences::saveValues(QBUserDefaults& defaults, int group) const
{
    for (const StoredValue& value : storedValues()) {
        if (value.group != group)
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                const T& current = this->*member;
                if constexpr (std::is_same_v<T, bool>) {
                    defaults.setBool(current, value.key);
                } else if constexpr (std::is_same_v<T, double>) {
                    defaults.setDouble(current, value.key);
                } else if constexpr (std::is_same_v<T, QString>) {
                    // Null and empty text differ: null removes the key, so the next load finds it
                    // absent, while empty text is stored.
                    if (current.isNull())
                        defaults.removeObjectForKey(value.key);
                    else
                        defaults.setObject(current, value.key);
                } else if (value.key == kQueryExecutionStyleKey) {
                    // The member's type cannot tell this setting from the other integers, so its
                    // key does. It is stored as an unsigned 32-bit variant, where the others go
                    // through setInteger as signed 64-bit numbers.
                    defaults.setObject(QVariant::fromValue(quint32(current)), value.key);
                } else {
                    defaults.setInteger(qint64(current), value.key);
                }
            },
            value.field);
    }
}

// Uses the same keys as user defaults, so applyMembers can read the result back through the same
// rows.
QJsonObject MorrowApplicationPreferences::membersOf(int group) const
{
    QJsonObject members;
    for (const StoredValue& value : storedValues()) {
        if (value.group != group || !value.inCloud)
            continue;
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // Null text goes out as an empty string instead of being left out: applyMembers
                // skips missing keys, so a receiver would otherwise keep its old text.
                const T& current = this->*member;
                if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>)
                    members.insert(value.key, current);
                else if constexpr (std::is_same_v<T, QString>)
                    members.insert(value.key, current.isNull() ? QStringLiteral("") : current);
                else
                    members.insert(value.key, qint64(current));
            },
            value.field);
    }
    return members;
}

// A missing key leaves its member alone; the absent rules of loadValues play no part here. A copy
// that carries only some of the keys thus changes only those. User defaults are not touched.
void MorrowApplicationPreferences::applyMembers(const QJsonObject& members, int group)
{
    for (const StoredValue& value : storedValues()) {
        if (value.group != group || !value.inCloud || !members.contains(value.key))
            continue;
        // The value may have been written elsewhere with another JSON type than the member's, so
        // the conversions go through MorrowPreferenceValues.
        const QJsonValue member = members.value(value.key);
        std::visit(
            [&](auto field) {
                using T = std::remove_cvref_t<decltype(this->*field)>;
                if constexpr (std::is_same_v<T, bool>)
                    this->*field = MorrowPreferenceValues::toBool(member);
                else if constexpr (std::is_same_v<T, double>)
                    this->*field = MorrowPreferenceValues::toDouble(member);
                else if constexpr (std::is_same_v<T, QString>)
                    this->*field = MorrowPreferenceValues::toText(member);
                else
                    this->*field = T(MorrowPreferenceValues::toInteger(member));
            },
            value.field);
    }
}

// Local settings are read in full first, then a cloud copy that passes the tests overrides what it
// carries. Nothing is saved here: values taken from the cloud reach user defaults with the next
// updateAndNotify.
void MorrowApplicationPreferences::load()
{
    const QBUserDefaults& defaults = *m_defaults;
    loadValues(defaults, MainGroup);
    // The stored object is looked at as well, because the text loadValues read no longer shows the
    // type it was stored in. A missing, empty or non-string name becomes "Dark".
    const QVariant darkTheme = defaults.objectForKey(kDarkThemeKey);
    if (darkTheme.typeId() != QMetaType::QString || m_darkThemeName.isEmpty())
        m_darkThemeName = QStringLiteral("Dark");

    m_csvPreferences = loadCSVPreferences(defaults);
    m_resultGridPreferences.loadResultsGridPreferences(defaults);
    m_loggingPreferences.loadLoggingPreferences(defaults);
    m_shortcutPreferences.loadFromDefaults(defaults);
    m_autocompletePreferences.loadFromDefaults(defaults);
    loadFormatterPreferences(defaults);
    loadSQLitePreferences(defaults);
    loadValues(defaults, LateGroup);
    // Has to be read before loadFrom_iCloud, whose age test uses it; otherwise a copy older than
    // the last local save could undo that save.
    m_localLastModified = defaults.doubleForKey(localLastModifiedKey);
    // May run before the cloud copy is applied, because AutomaticReconnect is not a synced row and
    // the copy cannot change it.
    updateSQLPreferences();

    const bool fromCloud = loadFrom_iCloud();
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("MorrowApplicationPreferences-Loaded"),
                                           QVariantMap{{fromCloud ? QStringLiteral("iCloud") : QStringLiteral("local"), 1}});
}

// Writes the members out, changed or not. The order matters: user defaults are complete and
// synchronized before the cloud copy is built, and the notification comes last, so an observer
// that reads the stored settings finds the new ones.
void MorrowApplicationPreferences::updateAndNotify()
{
    QBUserDefaults& defaults = *m_defaults;
    saveValues(defaults, MainGroup);
    saveValues(defaults, LateGroup);
    updateFormatterPreferences(defaults);
    updateSQLitePreferences(defaults);
    defaults.setObject(m_csvPreferences.fieldSeperator().isNull() ? QStringLiteral("") : m_csvPreferences.fieldSeperator(),
                       kCSVSeparatorKey);
    defaults.setObject(m_csvPreferences.fieldQualifier().isNull() ? QStringLiteral("") : m_csvPreferences.fieldQualifier(),
                       kCSVQualifierKey);
    m_resultGridPreferences.updateResultsGridPreferences(defaults);
    m_shortcutPreferences.saveToDefaults(defaults);
    m_autocompletePreferences.saveToDefaults(defaults);
    m_loggingPreferences.updateLoggingPreferences(defaults);
    // The copy written next carries this time or a later one, so it is never older than our own change.
    m_localLastModified = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // Stored as well as kept in the member, so the age test still knows of this save after a
    // restart.
    defaults.setDouble(m_localLastModified, localLastModifiedKey);
    defaults.synchronize();
    updateSQLPreferences();
    writePreferencesToCloud();
    QBNotificationCenter::defaultCenter().post(notificationName());
}

void MorrowApplicationPreferences::loadFormatterPreferences(const QBUserDefaults& defaults)
{
    loadValues(defaults, FormatterGroup);
}

// Writes the group's values and nothing more; the save time, the cloud copy and the notification
// are the business of updateAndNotify.
void MorrowApplicationPreferences::updateFormatterPreferences(QBUserDefaults& defaults) const
{
    saveValues(defaults, FormatterGroup);
}

void MorrowApplicationPreferences::loadSQLitePreferences(const QBUserDefaults& defaults)
{
    loadValues(defaults, SQLiteGroup);
}

void MorrowApplicationPreferences::updateSQLitePreferences(QBUserDefaults& defaults) const
{
    saveValues(defaults, SQLiteGroup);
}

// Setting the member alone does not reach the SQLPreferences singleton, so load and
// updateAndNotify both call this.
void MorrowApplicationPreferences::updateSQLPreferences() const
{
    SQLPreferences::sharedInstance().setAutomaticReconnect(m_automaticReconnect);
}

// A count of 0 stands for a real tab character, and is also what a missing TabsAsSpacesCount loads
// as; 4 gives four spaces.
QString MorrowApplicationPreferences::tabString() const
{
    if (m_tabsAsSpaceCount == 0)
        return QStringLiteral("\t");
    return QString(qsizetype(m_tabsAsSpaceCount), u' ');
}

// insertionKeys is a set of bits, so Enter and Tab can both be on; this and the next method test
// one bit each.
bool MorrowApplicationPreferences::insertAutocompleteWithEnterKey() const
{
    return (m_autocompletePreferences.insertionKeys() & MorrowAutocompletePreferences::returnKeyBit) != 0;
}

bool MorrowApplicationPreferences::insertAutocompleteWithTabKey() const
{
    return (m_autocompletePreferences.insertionKeys() & MorrowAutocompletePreferences::tabKeyBit) != 0;
}

// Builds the layout that loadFromDictionary reads, so the two have to change together. The time
// stamp is taken at the call, so two calls with the same settings can give different dictionaries.
QJsonObject MorrowApplicationPreferences::toDictionary() const
{
    QJsonObject dictionary = membersOf(MainGroup);
    const QJsonObject late = membersOf(LateGroup);
    // Both groups share the top level and insert replaces an equal key, so a key must not occur in
    // both.
    for (auto it = late.begin(); it != late.end(); ++it)
        dictionary.insert(it.key(), it.value());
    dictionary.insert(kLastModified, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    dictionary.insert(kSQLiteSection, membersOf(SQLiteGroup));
    dictionary.insert(kFormatterSection, membersOf(FormatterGroup));
    dictionary.insert(kResultsGridSection, m_resultGridPreferences.toDictionary());
    dictionary.insert(kShortcutSection, m_shortcutPreferences.toDictionary());
    dictionary.insert(kAutocompleteSection, m_autocompletePreferences.toDictionary());
    dictionary.insert(kLoggingSection, m_loggingPreferences.toDictionary());
    // The CSV characters have no section. They go out as the members hold them, because
    // loadFromDictionary sets the text it finds and does not turn a word such as "Tab" into its
    // character.
    dictionary.insert(kCSVSeparatorKey, m_csvPreferences.fieldSeperator().isNull() ? QStringLiteral("") : m_csvPreferences.fieldSeperator());
    dictionary.insert(kCSVQualifierKey, m_csvPreferences.fieldQualifier().isNull() ? QStringLiteral("") : m_csvPreferences.fieldQualifier());
    return dictionary;
}

// Does not look at the sync setting: the copy carries the flag, and the reader acts on it. Without
// a store the text is still built and logged, then dropped. A failed write is only logged, so
// updateAndNotify goes on to post its notification.
void MorrowApplicationPreferences::writePreferencesToCloud() const
{
    const QString text = QString::fromUtf8(QJsonDocument(toDictionary()).toJson(QJsonDocument::Indented));
    if (text.isEmpty()) {
        logLine("writePreferencesToCloud", QStringLiteral(" - Failed to add preferences to NSUbiquitousKeyValueStore. (unknown error)"));
        return;
    }
    logLine("writePreferencesToCloud", QStringLiteral(" - Adding preferences to NSUbiquitousKeyValueStore."));
    if (!m_cloudStore)
        return;
    QBError error;
    if (!m_cloudStore->setString(text, cloudKey, &error)) {
        const QString reason = error.localizedDescription().isEmpty() ? QStringLiteral("unknown error") : error.localizedDescription();
        logLine("writePreferencesToCloud",
                QStringLiteral(" - Failed to add preferences to NSUbiquitousKeyValueStore. (%1)").arg(reason));
    }
}

// False means that no copy was applied: no store, no text, text that does not parse, JSON that is
// not an object, or a copy loadFromDictionary refused. load uses the answer only for its log
// event.
bool MorrowApplicationPreferences::loadFrom_iCloud()
{
    if (!m_cloudStore)
        return false;
    const QString text = m_cloudStore->stringForKey(cloudKey);
    if (text.isEmpty())
        return false;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Text that does not parse leaves a null document and is passed over without a log line. An
    // array such as [] does parse, so it gets past this test and is logged below.
    if (document.isNull())
        return false;
    if (!document.isObject()) {
        logLine("loadFrom_iCloud", QStringLiteral(" - The cloud copy is not a JSON object. Not loading it."));
        return false;
    }
    return loadFromDictionary(document.object());
}

// Takes a copy or refuses it as a whole: the tests all come before the first member is changed.
// The new values are in memory only; saving them and telling observers is left to the caller.
bool MorrowApplicationPreferences::loadFromDictionary(const std::optional<QJsonObject>& dictionary)
{
    const char* operation = "loadFromDictionary:";
    logLine(operation, QStringLiteral(" - Going to load from our dictionary."));
    if (!dictionary) {
        logLine(operation, QStringLiteral(" - No dictionary. Cannot load."));
        return false;
    }
    const QJsonObject& copy = *dictionary;
    // Both sides are cut to whole seconds. With a local save at 1000.9, a copy stamped 1000.4
    // counts as 1000 and passes, while one stamped 999.9 counts as 999 and is refused. A copy
    // without a stamp counts as 0, so it is refused once a save or a dated copy is on record.
    const double time = copy.contains(kLastModified) ? std::trunc(MorrowPreferenceValues::toDouble(copy.value(kLastModified))) : 0.0;
    // A copy older than this machine's own last save would undo a local change.
    if (time < m_lastModified || time < std::trunc(m_localLastModified)) {
        logLine(operation,
                QStringLiteral(" - Warning. Cloud last modified is older than local last modified. <NOT GOING TO LOAD FROM CLOUD>."));
        logLine(operation, QStringLiteral(" - Save preferences from a system with iCloud sync enabled to overwrite local settings."));
        return false;
    }
    // The flag tested is the one inside the copy, not this machine's m_syncVia_iCloud. As copies
    // are written whatever the flag says, it is here that switching sync off takes effect.
    if (!MorrowPreferenceValues::toBool(copy.value(kSyncKey))) {
        logLine(operation, QStringLiteral(" - syncVia_iCloud is diabled. Not loading preferences from iCloud."));
        return false;
    }
    // Set only after the tests, so a refused copy leaves the mark as it was. From now on older
    // copies are refused, while one of the same second is applied again.
    m_lastModified = time;
    m_loggingPreferences.loadFromDictionary(sectionOf(copy, kLoggingSection));
    m_autocompletePreferences.loadFromDictionary(sectionOf(copy, kAutocompleteSection));
    m_resultGridPreferences.loadFromDictionary(sectionOf(copy, kResultsGridSection));
    m_shortcutPreferences.loadFromDictionary(sectionOf(copy, kShortcutSection));
    loadSQLiteFromDictionary(sectionOf(copy, kSQLiteSection));
    loadFormaterFromDictionary(sectionOf(copy, kFormatterSection));
    // This brings in m_syncVia_iCloud too, which is on in a copy that got this far, so an accepted
    // copy also turns the setting on here.
    applyMembers(copy, MainGroup);
    applyMembers(copy, LateGroup);
    // Without the key the current separator stays. The comma for empty text comes from
    // loadCSVPreferences and is not filled in here.
    if (copy.contains(kCSVSeparatorKey))
        m_csvPreferences.setFieldSeperator(MorrowPreferenceValues::toText(copy.value(kCSVSeparatorKey)));
    if (copy.contains(kCSVQualifierKey))
        m_csvPreferences.setFieldQualifier(MorrowPreferenceValues::toText(copy.value(kCSVQualifierKey)));
    return true;
}

// A copy without this section, or with another JSON type under its name, leaves the SQLite members
// as they are.
void MorrowApplicationPreferences::loadSQLiteFromDictionary(const std::optional<QJsonObject>& section)
{
    if (section)
        applyMembers(*section, SQLiteGroup);
}

// Follows the same rule: a section holding nothing but QueryFormatterKeywordsAction changes that
// one member and leaves the group's other four alone.
void MorrowApplicationPreferences::loadFormaterFromDictionary(const std::optional<QJsonObject>& section)
{
    if (section)
        applyMembers(*section, FormatterGroup);
}
