/*
 * Holds the application's settings in memory as plain fields plus five nested preference sets, and
 * answers the text editor through the QBTextViewPreferencesDelegate overrides, several of which
 * read the same fields as the ordinary getters. Values come in from user defaults through the load
 * methods or from a cloud dictionary through loadFromDictionary, and go out through
 * updateAndNotify, the update methods and toDictionary. Built-in defaults have to be registered
 * before the first sharedInstance call, because that call loads the model. Edits made by setters,
 * or through the mutable references to the nested sets, reach no store until a save is asked for.
 */
#pragma once

#include "MorrowCoreExport.h"
#include "MorrowAutocompletePreferences.h"
#include "MorrowLoggingPreferences.h"
#include "MorrowResultGridPreferences.h"
#include "MorrowShortcutPreferences.h"
#include "QBCSVPreferences.h"
#include "QBTextViewPreferencesDelegate.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class QBCloudKeyValueStore;
// Returned by value below, which a declaration may do with an incomplete type; code that calls
// keyboardShortcutWithEquivalent must include the full class.
class QBKeyboardShortcut;
class QBUserDefaults;

// The process-wide model of the user's settings. Loaded once from user
// defaults (and a flagged cloud copy); setters change memory only, and
// updateAndNotify writes user defaults and the cloud copy and announces the change.
class MORROWCORE_EXPORT MorrowApplicationPreferences : public QBTextViewPreferencesDelegate {
public:
    // The cloud key-value entry holding the copy (spelled so).
    static const QString cloudKey;
    // When this machine last saved; a cloud copy older than that is not applied.
    static const QString localLastModifiedKey;

    // A model over the given stores (the cloud store may be null: no cloud copy).
    MorrowApplicationPreferences(QBUserDefaults& defaults, QBCloudKeyValueStore* cloudStore);
    // A copy of every value; lastModified starts again at 0.
    MorrowApplicationPreferences(const MorrowApplicationPreferences& other);
    MorrowApplicationPreferences& operator=(const MorrowApplicationPreferences& other);
    // The override shows that the base destructor is virtual, so deleting a model through a
    // delegate pointer runs this one too.
    ~MorrowApplicationPreferences() override;

    // Created over the standard stores and loaded on first use.
    static MorrowApplicationPreferences& sharedInstance();
    // The name of the change notification: the application identifier + ".MorrowApplicationPreferences".
    static QString notificationName();
    // What the main program registers before it first asks for the model.
    static QVariantMap builtInDefaults();
    // Has to run before a model is loaded: registered values count as present for
    // MorrowPreferenceValues::hasValue, and the result grid's foreign-keys switch is read without
    // even that test.
    static void registerBuiltInDefaults(QBUserDefaults& defaults);
    // Static and returning a value, so it leaves every model as it was; pass the result to
    // setCsvPreferences to make it part of one.
    static QBCSVPreferences loadCSVPreferences(const QBUserDefaults& defaults);
    // The key and its mask are looked up as two separate entries, each with its own default.
    static QBKeyboardShortcut keyboardShortcutWithEquivalent(const QString& equivalentKey, const QString& maskKey,
                                                             const QString& defaultKeyEquivalent, quint64 defaultMask,
                                                             const QBUserDefaults* defaults = nullptr);

    void load();
    // Call it once after a group of setter calls, since the setters mark nothing as changed. It is
    // not const because saving also moves m_localLastModified.
    void updateAndNotify();
    // The formatter and SQLite values can be read from and written to a store the caller passes,
    // not just the one the model was built on. The update halves are const, so they leave the
    // model's fields alone.
    void loadFormatterPreferences(const QBUserDefaults& defaults);
    void updateFormatterPreferences(QBUserDefaults& defaults) const;
    void loadSQLitePreferences(const QBUserDefaults& defaults);
    void updateSQLitePreferences(QBUserDefaults& defaults) const;
    void updateSQLPreferences() const;

    // One tab, or tabsAsSpaceCount spaces.
    QString tabString() const;
    // A constant with no field or setter behind it, so no stored or synchronised value can turn it
    // on.
    bool sqliteVacuumOnSave() const { return false; }

    // The cloud copy.
    QJsonObject toDictionary() const;
    // The optional keeps "no dictionary" apart from an empty one; the section loaders take the
    // same type, so a looked-up section can be handed on even when it is absent.
    bool loadFromDictionary(const std::optional<QJsonObject>& dictionary);
    bool loadFrom_iCloud();
    // Const, so writing the copy cannot move m_lastModified, which belongs to copies that were
    // applied, not to those sent out.
    void writePreferencesToCloud() const;
    void loadSQLiteFromDictionary(const std::optional<QJsonObject>& section);
    // Spelled with one t, while loadFormatterPreferences for user defaults has two; a search for
    // one name misses the other.
    void loadFormaterFromDictionary(const std::optional<QJsonObject>& section);

    // The editor's questions.
    quint64 tabsAsSpaceCount() const override { return m_tabsAsSpaceCount; }
    // Answers from the field at the time of the call, so an editor that asks again sees a setter's
    // change before it has been saved.
    bool isAutocompleteEnabled() const override { return m_enableAutocomplete; }
    bool insertAutocompleteWithEnterKey() const override;
    bool insertAutocompleteWithTabKey() const override;
    bool shouldAutoIndent() const override { return m_enableAutoIndent; }
    bool shouldInsertClosingBracketsAndQuotes() const override { return m_enableAutoBracketsAndQuotes; }
    bool isLineWrapEnabled() const override { return m_queryEditorLineWrap; }
    double autocompleteDelay() const override { return m_autocompleteDelay; }

    // The time stamp of the last cloud copy applied in this process.
    double lastModified() const { return m_lastModified; }
    // When this machine last saved, as read at load or written by the last save.
    double localLastModified() const { return m_localLastModified; }

    bool showLineNumbers() const { return m_showLineNumbers; }
    void setShowLineNumbers(bool v) { m_showLineNumbers = v; }
    bool enableSyntaxHighlighting() const { return m_enableSyntaxHighlighting; }
    void setEnableSyntaxHighlighting(bool v) { m_enableSyntaxHighlighting = v; }
    // Styles and actions are plain qint32 codes. The setters store any number unchecked, so
    // keeping to known codes is up to the caller.
    qint32 scrollbarVisibility() const { return m_scrollbarVisibility; }
    void setScrollbarVisibility(qint32 v) { m_scrollbarVisibility = v; }
    bool enableAutocomplete() const { return m_enableAutocomplete; }
    void setEnableAutocomplete(bool v) { m_enableAutocomplete = v; }
    // The matching getter is the autocompleteDelay override above; the value reaches the editor
    // exactly as given here.
    void setAutocompleteDelay(double v) { m_autocompleteDelay = v; }
    bool enableAutoBracketsAndQuotes() const { return m_enableAutoBracketsAndQuotes; }
    void setEnableAutoBracketsAndQuotes(bool v) { m_enableAutoBracketsAndQuotes = v; }
    bool disableFeedback() const { return m_disableFeedback; }
    void setDisableFeedback(bool v) { m_disableFeedback = v; }
    // Only the flag changes here: setting it neither reads nor writes the cloud store.
    bool syncVia_iCloud() const { return m_syncVia_iCloud; }
    void setSyncVia_iCloud(bool v) { m_syncVia_iCloud = v; }
    // A reference to the field itself, so a later setThemeName changes what a kept reference
    // shows; copy the string to remember the old name.
    const QString& themeName() const { return m_themeName; }
    void setThemeName(const QString& v) { m_themeName = v; }
    const QString& darkThemeName() const { return m_darkThemeName; }
    void setDarkThemeName(const QString& v) { m_darkThemeName = v; }
    qint32 queryExecutionStyle() const { return m_queryExecutionStyle; }
    void setQueryExecutionStyle(qint32 v) { m_queryExecutionStyle = v; }
    bool queryEditorLineWrap() const { return m_queryEditorLineWrap; }
    void setQueryEditorLineWrap(bool v) { m_queryEditorLineWrap = v; }
    bool enableAutoIndent() const { return m_enableAutoIndent; }
    void setEnableAutoIndent(bool v) { m_enableAutoIndent = v; }
    // Read back through the tabsAsSpaceCount override. The type is unsigned, so a caller holding a
    // signed number must rule out negatives first.
    void setTabsAsSpaceCount(quint64 v) { m_tabsAsSpaceCount = v; }
    bool disableSampleConnections() const { return m_disableSampleConnections; }
    void setDisableSampleConnections(bool v) { m_disableSampleConnections = v; }
    bool disableAutosaveFiles() const { return m_disableAutosaveFiles; }
    void setDisableAutosaveFiles(bool v) { m_disableAutosaveFiles = v; }
    qint32 startupRestoreStyle() const { return m_startupRestoreStyle; }
    void setStartupRestoreStyle(qint32 v) { m_startupRestoreStyle = v; }
    bool enableFreeTDSLogging() const { return m_enableFreeTDSLogging; }
    void setEnableFreeTDSLogging(bool v) { m_enableFreeTDSLogging = v; }
    bool serverBasedResultsSorting() const { return m_serverBasedResultsSorting; }
    void setServerBasedResultsSorting(bool v) { m_serverBasedResultsSorting = v; }
    // This is the getter, despite its name: the property itself begins with "set", which is why
    // the setter below has the word twice.
    bool setAsDefaultFileExtensionHandler() const { return m_setAsDefaultFileExtensionHandler; }
    void setSetAsDefaultFileExtensionHandler(bool v) { m_setAsDefaultFileExtensionHandler = v; }
    bool automaticReconnect() const { return m_automaticReconnect; }
    void setAutomaticReconnect(bool v) { m_automaticReconnect = v; }
    bool automaticallyCheckForUpdates() const { return m_automaticallyCheckForUpdates; }
    void setAutomaticallyCheckForUpdates(bool v) { m_automaticallyCheckForUpdates = v; }
    bool enableAutocompleteJoins() const { return m_enableAutocompleteJoins; }
    void setEnableAutocompleteJoins(bool v) { m_enableAutocompleteJoins = v; }
    qint32 queryFormatterKeywordsAction() const { return m_queryFormatterKeywordsAction; }
    void setQueryFormatterKeywordsAction(qint32 v) { m_queryFormatterKeywordsAction = v; }
    qint32 queryFormatterFunctionsAction() const { return m_queryFormatterFunctionsAction; }
    void setQueryFormatterFunctionsAction(qint32 v) { m_queryFormatterFunctionsAction = v; }
    qint32 queryFormatterTablesAndColumnsAction() const { return m_queryFormatterTablesAndColumnsAction; }
    void setQueryFormatterTablesAndColumnsAction(qint32 v) { m_queryFormatterTablesAndColumnsAction = v; }
    // Independent of formatCaseAfterWordCompletion: setting one does not clear the other, so both
    // can be on at once.
    bool formatCaseDuringTyping() const { return m_formatCaseDuringTyping; }
    void setFormatCaseDuringTyping(bool v) { m_formatCaseDuringTyping = v; }
    bool formatCaseAfterWordCompletion() const { return m_formatCaseAfterWordCompletion; }
    void setFormatCaseAfterWordCompletion(bool v) { m_formatCaseAfterWordCompletion = v; }
    bool enableTableRowCounts() const { return m_enableTableRowCounts; }
    void setEnableTableRowCounts(bool v) { m_enableTableRowCounts = v; }
    bool displayColumnsInTreeView() const { return m_displayColumnsInTreeView; }
    void setDisplayColumnsInTreeView(bool v) { m_displayColumnsInTreeView = v; }
    qint32 sqliteTimestampDisplayStyle() const { return m_sqliteTimestampDisplayStyle; }
    void setSqliteTimestampDisplayStyle(qint32 v) { m_sqliteTimestampDisplayStyle = v; }
    bool sqliteAutoReloadDatabase() const { return m_sqliteAutoReloadDatabase; }
    void setSqliteAutoReloadDatabase(bool v) { m_sqliteAutoReloadDatabase = v; }
    bool enableSystemTables() const { return m_enableSystemTables; }
    void setEnableSystemTables(bool v) { m_enableSystemTables = v; }
    bool enforceForeignKeys() const { return m_enforceForeignKeys; }
    void setEnforceForeignKeys(bool v) { m_enforceForeignKeys = v; }

    // The one nested set without a mutable accessor: copy it, change the copy and hand that to
    // setCsvPreferences.
    const QBCSVPreferences& csvPreferences() const { return m_csvPreferences; }
    void setCsvPreferences(const QBCSVPreferences& v) { m_csvPreferences = v; }
    const MorrowResultGridPreferences& resultGridPreferences() const { return m_resultGridPreferences; }
    // Refers to the set inside the model, so edits take effect in memory at once and the reference
    // must not outlive the model. A later setResultGridPreferences assigns into the same object,
    // and holders of the reference then see the new values.
    MorrowResultGridPreferences& resultGridPreferences() { return m_resultGridPreferences; }
    // Goes through that class's own assignment, which replaces an empty font name with the
    // desktop's current font family; the stored set can therefore differ from v in that one value.
    void setResultGridPreferences(const MorrowResultGridPreferences& v) { m_resultGridPreferences = v; }
    const MorrowShortcutPreferences& shortcutPreferences() const { return m_shortcutPreferences; }
    MorrowShortcutPreferences& shortcutPreferences() { return m_shortcutPreferences; }
    void setShortcutPreferences(const MorrowShortcutPreferences& v) { m_shortcutPreferences = v; }
    const MorrowAutocompletePreferences& autocompletePreferences() const { return m_autocompletePreferences; }
    MorrowAutocompletePreferences& autocompletePreferences() { return m_autocompletePreferences; }
    void setAutocompletePreferences(const MorrowAutocompletePreferences& v) { m_autocompletePreferences = v; }
    const MorrowLoggingPreferences& loggingPreferences() const { return m_loggingPreferences; }
    MorrowLoggingPreferences& loggingPreferences() { return m_loggingPreferences; }
    void setLoggingPreferences(const MorrowLoggingPreferences& v) { m_loggingPreferences = v; }

private:
    // Only declared here, so code that includes this header cannot look inside an entry or depend
    // on its layout.
    struct StoredValue;
    static const std::vector<StoredValue>& storedValues();
    // The four helpers from here on share the group number. Loading and saving, and applying and
    // building members, must use the same number for the same values, or what one writes the other
    // will not find.
    void loadValues(const QBUserDefaults& defaults, int group);
    void saveValues(QBUserDefaults& defaults, int group) const;
    void applyMembers(const QJsonObject& members, int group);
    QJsonObject membersOf(int group) const;

    QBUserDefaults* m_defaults;
    // May be null, so it must be tested before each use.
    QBCloudKeyValueStore* m_cloudStore;
    double m_lastModified = 0;
    // There is no setter for either time stamp; they change only through the class's own load,
    // apply and save code.
    double m_localLastModified = 0;

    // The initialisers from here on are all off, zero or empty. They are not the built-in
    // defaults, which come from builtInDefaults by way of the store.
    bool m_showLineNumbers = false;
    bool m_enableSyntaxHighlighting = false;
    qint32 m_scrollbarVisibility = 0;
    bool m_enableAutocomplete = false;
    double m_autocompleteDelay = 0;
    bool m_enableAutoBracketsAndQuotes = false;
    bool m_disableFeedback = false;
    bool m_syncVia_iCloud = false;
    QString m_themeName;
    QString m_darkThemeName;
    qint32 m_queryExecutionStyle = 0;
    bool m_queryEditorLineWrap = false;
    bool m_enableAutoIndent = false;
    quint64 m_tabsAsSpaceCount = 0;
    bool m_disableSampleConnections = false;
    bool m_disableAutosaveFiles = false;
    qint32 m_startupRestoreStyle = 0;
    bool m_enableFreeTDSLogging = false;
    bool m_serverBasedResultsSorting = false;
    bool m_setAsDefaultFileExtensionHandler = false;
    bool m_automaticReconnect = false;
    bool m_automaticallyCheckForUpdates = false;
    bool m_enableAutocompleteJoins = false;
    qint32 m_queryFormatterKeywordsAction = 0;
    qint32 m_queryFormatterFunctionsAction = 0;
    qint32 m_queryFormatterTablesAndColumnsAction = 0;
    bool m_formatCaseDuringTyping = false;
    bool m_formatCaseAfterWordCompletion = false;
    bool m_enableTableRowCounts = false;
    bool m_displayColumnsInTreeView = false;
    qint32 m_sqliteTimestampDisplayStyle = 0;
    bool m_sqliteAutoReloadDatabase = false;
    bool m_enableSystemTables = false;
    bool m_enforceForeignKeys = false;

    // Held by value, so copying them gives a second model its own sets, and editing one does not
    // show in the other.
    QBCSVPreferences m_csvPreferences;
    MorrowResultGridPreferences m_resultGridPreferences;
    MorrowShortcutPreferences m_shortcutPreferences;
    // Unlike the plain fields, this set starts out with a working value: both insertion keys
    // accepted.
    MorrowAutocompletePreferences m_autocompletePreferences;
    MorrowLoggingPreferences m_loggingPreferences;
};
