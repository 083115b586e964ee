#pragma once

#include "MorrowHelpersExport.h"
#include "MorrowPreferencesViewProtocol.h"

#include <QUrl>

#include <optional>

class QLineEdit;
class QBUserDefaults;

enum class GeneralPreferencesAppType : qint64 { allEngines = 0, sqliteOnly = 1 };
enum class TabStyleOption : qint64 { tabs = 0, twoSpaces = 2, threeSpaces = 3, fourSpaces = 4, sixSpaces = 6, eightSpaces = 8 };
enum class AutocompleteInsertionKeyOption : qint64 { tabOnly = 4, returnOnly = 8, tabAndReturn = 12 };
enum class QueryExecutionStyleOption : qint64 { disabled = 0, enabledAsDefault = 1, enabledNotDefault = 2 };
enum class AppShutdownStyleOption : qint64 { cleanShutdown = 0, saveAndRestoreState = 1 };
enum class TimestampDisplayStyleOption : qint64 { integers = 0, epochDateStrings = 1, coreDataLocalTimeStrings = 2, coreDataUTCStrings = 3 };

// Each enumeration from a raw value: exactly the listed values, none otherwise.
namespace GeneralPreferencesOptions {
MORROWHELPERS_EXPORT std::optional<GeneralPreferencesAppType> appType(qint64 raw);
MORROWHELPERS_EXPORT std::optional<TabStyleOption> tabStyle(qint64 raw);
MORROWHELPERS_EXPORT std::optional<AutocompleteInsertionKeyOption> insertionKeys(qint64 raw);
MORROWHELPERS_EXPORT std::optional<QueryExecutionStyleOption> queryExecutionStyle(qint64 raw);
MORROWHELPERS_EXPORT std::optional<AppShutdownStyleOption> appShutdownStyle(qint64 raw);
MORROWHELPERS_EXPORT std::optional<TimestampDisplayStyleOption> timestampDisplayStyle(qint64 raw);
} // namespace GeneralPreferencesOptions

// The editable values (type, name, setter suffix, start value); appType and
// allowsLineWrapToggle are fixed once a model is made.
#define MORROW_GENERAL_PREFERENCE_VALUES(X)                              \
    X(bool, showLineNumbers, ShowLineNumbers, true)                      \
    X(bool, enableSyntaxHighlighting, EnableSyntaxHighlighting, true)    \
    X(bool, enableAutocomplete, EnableAutocomplete, true)                \
    X(bool, enableAutoClosingBracketsAndQuotes, EnableAutoClosingBracketsAndQuotes, false) \
    X(bool, enableLineWrap, EnableLineWrap, true)                        \
    X(double, autocompleteDelay, AutocompleteDelay, 1.25)                \
    X(qint64, autocompleteInsertionKeys, AutocompleteInsertionKeys, 12)  \
    X(bool, enableAutoIndent, EnableAutoIndent, false)                   \
    X(bool, enableAutosave, EnableAutosave, true)                        \
    X(qint64, tabStyle, TabStyle, 0)                                     \
    X(bool, serverBasedResultSorting, ServerBasedResultSorting, false)   \
    X(qint64, appShutdownStyle, AppShutdownStyle, 0)                     \
    X(bool, syncVia_iCloud, SyncVia_iCloud, false)                       \
    X(bool, disableSampleConnections, DisableSampleConnections, false)   \
    X(qint64, queryExecutionStyle, QueryExecutionStyle, 0)               \
    X(bool, disableFeedback, DisableFeedback, false)                     \
    X(bool, enforceForeignKeys, EnforceForeignKeys, true)                \
    X(bool, enableSystemTables, EnableSystemTables, false)               \
    X(bool, sqliteAutoReloadDatabase, SqliteAutoReloadDatabase, false)   \
    X(bool, enableTableRowCounts, EnableTableRowCounts, true)            \
    X(bool, displayColumnsInTreeView, DisplayColumnsInTreeView, true)    \
    X(qint64, timestampDisplayStyle, TimestampDisplayStyle, 0)

struct GeneralPreferencesValues {
#define MORROW_FIELD(type, name, Name, start) type name = start;
    MORROW_GENERAL_PREFERENCE_VALUES(MORROW_FIELD)
#undef MORROW_FIELD
};

class MORROWHELPERS_EXPORT GeneralPreferencesModel : public QObject {
    Q_OBJECT

public:
    GeneralPreferencesModel(qint64 appType, bool allowsLineWrapToggle, const GeneralPreferencesValues& values,
                            QObject* parent = nullptr);

    qint64 appType() const { return m_appType; }
    bool allowsLineWrapToggle() const { return m_allowsLineWrapToggle; }
    const GeneralPreferencesValues& values() const { return m_values; }

#define MORROW_ACCESSORS(type, name, Name, start)          \
    type name() const { return m_values.name; }             \
    void set##Name(type value)                              \
    {                                                       \
        if (m_values.name == value)                         \
            return;                                         \
        m_values.name = value;                              \
        Q_EMIT changed();                                   \
    }
    MORROW_GENERAL_PREFERENCE_VALUES(MORROW_ACCESSORS)
#undef MORROW_ACCESSORS

Q_SIGNALS:
    void changed();

private:
    qint64 m_appType;
    bool m_allowsLineWrapToggle;
    GeneralPreferencesValues m_values;
};

// The form: "Query editor", "SQLite" (SQLite-only hosts) and "Misc".
class MORROWHELPERS_EXPORT GeneralPreferencesView : public QWidget {
    Q_OBJECT

public:
    explicit GeneralPreferencesView(GeneralPreferencesModel* model, QWidget* parent = nullptr);

    QLineEdit* delayField() const { return m_delay; }
    // The delay as the field shows it: at most three decimals, in the user's format.
    static QString delayText(double seconds);
    // The field's text as a delay: none for text that is no number or a negative one.
    static std::optional<double> delayFromText(const QString& text);

private:
    void refresh();
    void takeDelay();

    QPointer<GeneralPreferencesModel> m_model;
    QLineEdit* m_delay = nullptr;
    QList<std::function<void()>> m_refreshers;
};

// The "General" section of the settings window.
class MORROWHELPERS_EXPORT GeneralPreferencesViewController : public MorrowPreferencePane {
    Q_OBJECT

public:
    enum class HelpArticle { serverBasedResultSorting, autocompleteDelay, queryExecutionStyle };

    explicit GeneralPreferencesViewController(QWidget* parent = nullptr);
    ~GeneralPreferencesViewController() override;

    qint64 appType() const { return m_appType; }
    void setAppType(qint64 value) { m_appType = value; }
    bool allowsLineWrapToggle() const { return m_allowsLineWrapToggle; }
    void setAllowsLineWrapToggle(bool value) { m_allowsLineWrapToggle = value; }
#define MORROW_PROPERTY(type, name, Name, start)               \
    type name() const { return m_values.name; }                 \
    void set##Name(type value) { m_values.name = value; }
    MORROW_GENERAL_PREFERENCE_VALUES(MORROW_PROPERTY)
#undef MORROW_PROPERTY

    GeneralPreferencesModel* model() const { return m_model; }
    GeneralPreferencesView* form() const { return qobject_cast<GeneralPreferencesView*>(hostingController()); }

    void applyChanges() override;
    // The pane's own defaults; the switches the program registers first-start
    // defaults for (editor helps, feedback) take those, so "Defaults" gives
    // what a new user starts with.
    void applyDefaults() override;
    std::optional<QBError> validationError() const override { return std::nullopt; }
    std::optional<bool> isScrollable() const override { return false; }
    // Where the registered defaults are read; the standard domain unless set.
    void setUserDefaults(QBUserDefaults& defaults) { m_userDefaults = &defaults; }

    // The addresses of the help articles (settings of the application).
    static QString helpArticleAddress(HelpArticle article);
    static void setHelpArticleAddress(HelpArticle article, const QString& address);
    // Hands the article's address to the desktop; text that is no web address opens nothing.
    static bool openHelpArticle(HelpArticle article);

protected:
    void loadView() override;

private:
    QPointer<GeneralPreferencesModel> m_model;
    qint64 m_appType = 0;
    bool m_allowsLineWrapToggle = true;
    GeneralPreferencesValues m_values;
    QBUserDefaults* m_userDefaults = nullptr;
};
