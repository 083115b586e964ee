#pragma once

#include "MorrowCoreExport.h"

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QBError;
class CoderTheme;
using CoderThemePointer = std::shared_ptr<CoderTheme>;

// The colours and font of the SQL editor and the result grids, kept as a
// JSON ".theme" file. The class keeps the process-wide theme state: every
// theme of the user's folder, the chosen light and dark names and the theme
// in effect. Class state belongs to the main thread.
class MORROWCORE_EXPORT CoderTheme {
public:
    CoderTheme() = default;
    // Filled from the keys of a ".theme" file.
    explicit CoderTheme(const QJsonObject& dictionary);

    // Same name and colours at version 1; neither the file nor the
    // statement-under-caret colour, which the copy derives again.
    CoderThemePointer copy() const;
    CoderThemePointer duplicateTheme(const QString& name) const;

    // The keys of the ".theme" file; colours that are not set are left out.
    QJsonObject dictionary() const;
    // Writes the file atomically, first giving a theme without one a unique
    // name in the user folder.
    bool saveTheme(QBError* error = nullptr);
    void deleteTheme();

    const QString& file() const { return m_file; }
    void setFile(const QString& value) { m_file = value; }
    const QString& displayName() const { return m_displayName; }
    void setDisplayName(const QString& value) { m_displayName = value; }
    // No value for a theme that carries none.
    std::optional<double> version() const { return m_version; }
    void setVersion(std::optional<double> value) { m_version = value; }

    // An invalid colour is one that is not set.
    QColor plainTextColor() const { return m_plainTextColor; }
    void setPlainTextColor(const QColor& value) { m_plainTextColor = value; }
    QColor commentColor() const { return m_commentColor; }
    void setCommentColor(const QColor& value) { m_commentColor = value; }
    QColor functionColor() const { return m_functionColor; }
    void setFunctionColor(const QColor& value) { m_functionColor = value; }
    QColor stringColor() const { return m_stringColor; }
    void setStringColor(const QColor& value) { m_stringColor = value; }
    QColor numberColor() const { return m_numberColor; }
    void setNumberColor(const QColor& value) { m_numberColor = value; }
    QColor variableColor() const { return m_variableColor; }
    void setVariableColor(const QColor& value) { m_variableColor = value; }
    QColor keywordColor() const { return m_keywordColor; }
    void setKeywordColor(const QColor& value) { m_keywordColor = value; }
    // The default database colour when none is set.
    QColor databaseColor() const;
    void setDatabaseColor(const QColor& value) { m_databaseColor = value; }
    QColor schemaColor() const { return m_schemaColor; }
    void setSchemaColor(const QColor& value) { m_schemaColor = value; }
    QColor tableNameColor() const { return m_tableNameColor; }
    void setTableNameColor(const QColor& value) { m_tableNameColor = value; }
    QColor tableAliasNameColor() const { return m_tableAliasNameColor; }
    void setTableAliasNameColor(const QColor& value) { m_tableAliasNameColor = value; }
    QColor columnNameColor() const { return m_columnNameColor; }
    void setColumnNameColor(const QColor& value) { m_columnNameColor = value; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& value) { m_backgroundColor = value; }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& value) { m_selectionColor = value; }
    // When none is set, the selection colour at alpha 0.3 is stored and given.
    QColor queryInCursorRangeBackgroundColor();
    void setQueryInCursorRangeBackgroundColor(const QColor& value) { m_queryInCursorRangeBackgroundColor = value; }
    QColor lineNumberBackgroundColor() const { return m_lineNumberBackgroundColor; }
    void setLineNumberBackgroundColor(const QColor& value) { m_lineNumberBackgroundColor = value; }
    QColor lineNumberFontColor() const { return m_lineNumberFontColor; }
    void setLineNumberFontColor(const QColor& value) { m_lineNumberFontColor = value; }
    // When none is set, the system's fixed-pitch font of size 13 is stored
    // and given.
    QFont font();
    void setFont(const std::optional<QFont>& value) { m_font = value; }
    bool hasFont() const { return m_font.has_value(); }

    // Folders: the user's themes (created on use), the old location that is
    // migrated once, and the themes shipped with the application.
    static QString userThemesPath();
    static QString resourceThemesPath();
    // Points the three folders elsewhere (tests); empty texts restore the
    // standard places. The migration runs again on the next use.
    static void setThemesPaths(const QString& userPath, const QString& oldUserPath, const QString& resourcePath);
    static void migrateThemes(const QString& oldPath, const QString& newPath);
    static void removeOldThemesPathIfEmpty(const QString& oldPath);

    static void initializeAllThemes();
    static void restoreThemesToDefault();
    static CoderThemePointer themeFromPath(const QString& path);

    static void initializeWithThemeName(const QString& lightName, const QString& darkName);
    static void setCurrentThemeByName(const QString& lightName, const QString& darkName);
    static void setCurrentTheme(const CoderThemePointer& light, const CoderThemePointer& dark);
    // The system appearance changed or the machine woke.
    static void OSThemeChanged();
    static CoderThemePointer currentTheme();
    static QList<CoderThemePointer> allThemes();
    static QString defaultThemeName();
    static QString defaultDarkThemeName();

    static CoderThemePointer newDefaultTheme(const QString& name);
    static CoderThemePointer printerTheme();
    static CoderThemePointer tableRowTheme(bool selected);
    static QColor defaultDatabaseColor();
    static QColor resultsLineNumberBackgroundColorDark();
    static QColor resultsLineNumberBackgroundColorDefault();

    // The application palette's window colour is darker than its text.
    static bool isOSDarkMode();
    static QString notificationName();
    static void notifyThemeChanged();
    static QString themeDidChangeNotificationName();
    // Grey colours compare as the same grey in RGB.
    static bool isEqualToColor(const QColor& color1, const QColor& color2);

private:
    // Calls visit(key, field) for every colour the theme file keeps.
    template <typename Self, typename Visit>
    static void forEachColorField(Self& self, const Visit& visit)
    {
        visit("plainTextColor", self.m_plainTextColor);
        visit("commentColor", self.m_commentColor);
        visit("functionColor", self.m_functionColor);
        visit("stringColor", self.m_stringColor);
        visit("numberColor", self.m_numberColor);
        visit("variableColor", self.m_variableColor);
        visit("keywordColor", self.m_keywordColor);
        visit("databaseColor", self.m_databaseColor);
        visit("schemaColor", self.m_schemaColor);
        visit("tableColor", self.m_tableNameColor);
        visit("aliasColor", self.m_tableAliasNameColor);
        visit("columnColor", self.m_columnNameColor);
        visit("backgroundColor", self.m_backgroundColor);
        visit("selectionColor", self.m_selectionColor);
        visit("queryInCursorRangeBackgroundColor", self.m_queryInCursorRangeBackgroundColor);
        visit("lineNumberBackgroundColor", self.m_lineNumberBackgroundColor);
        visit("lineNumberFontColor", self.m_lineNumberFontColor);
    }

    QString m_file;
    QString m_displayName;
    std::optional<double> m_version;
    QColor m_plainTextColor;
    QColor m_commentColor;
    QColor m_functionColor;
    QColor m_stringColor;
    QColor m_numberColor;
    QColor m_variableColor;
    QColor m_keywordColor;
    QColor m_databaseColor;
    QColor m_schemaColor;
    QColor m_tableNameColor;
    QColor m_tableAliasNameColor;
    QColor m_columnNameColor;
    QColor m_backgroundColor;
    QColor m_selectionColor;
    QColor m_queryInCursorRangeBackgroundColor;
    QColor m_lineNumberBackgroundColor;
    QColor m_lineNumberFontColor;
    std::optional<QFont> m_font;
};
