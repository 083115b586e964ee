/*
 * Loads editor colour themes from JSON files, keeps the one in use and tells listeners when it
 * changes. The static state sits in one ThemeState; currentTheme, allThemes and the setters of the
 * current theme pass through startedState, which loads the themes once and starts following the
 * palette. Loading copies shipped themes into the user folder, then reads that folder and fills
 * missing colours in memory. A palette change or a wake from sleep chooses again by the remembered
 * names. Path overrides have to be set before the first of these calls to take part in that load.
 */
#include "Theme/CoderTheme.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/ColorColorNamed.h>
#include <QBCore/Extensions/ColorDarkLight.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Extensions/StringHex.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPalette>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <utility>

namespace {

// Without the dot, as QFileInfo::suffix returns it.
const QString fileExtension = QStringLiteral("theme");

// The names are kept beside the current theme so that a palette change can choose again. The two
// row themes are built together, so a set tableRow implies a set selectedTableRow.
struct ThemeState {
    QList<CoderThemePointer> allThemes;
    QString lightName;
    QString darkName;
    CoderThemePointer current;
    CoderThemePointer printer;
    CoderThemePointer tableRow;
    CoderThemePointer selectedTableRow;
    QString userPathOverride;
    QString oldUserPathOverride;
    QString resourcePathOverride;
    bool migrated = false;
    bool started = false;
    bool observing = false;
};

ThemeState& themeState()
{
    static ThemeState shared;
    return shared;
}

QColor hex(const char* text)
{
    return QBString::hexToColor(QLatin1String(text));
}

// Six or eight hex digits with an optional "#"; anything else is unreadable.
std::optional<QColor> readColor(const QJsonValue& value)
{
    // A missing key or a value that is not text becomes an empty string, which does not match, so
    // the caller keeps the field as it was.
    static const QRegularExpression pattern(QStringLiteral("^#?[0-9a-fA-F]{6}([0-9a-fA-F]{2})?#?$"));
    const QString text = value.toString();
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QBString::hexToColor(text);
}

// Plain black counts as missing too, so a theme file that gives 000000 for one of the colours
// tested with this gets a replacement on load.
bool isMissing(const QColor& color)
{
    return !color.isValid() || QBColor::hexadecimalValue(color) == QLatin1String("#000000");
}

QFont fontNamed(const QString& family, double size)
{
    QFont font(family);
    font.setPointSizeF(size);
    return font;
}

// Follows the application palette: the dark theme while it is dark.
class AppearanceObserver : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects as well; the first
        // test keeps one palette change from being handled once per widget. The event is passed
        // on, not consumed.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            CoderTheme::OSThemeChanged();
        return QObject::eventFilter(watched, event);
    }
};

void startObserving()
{
    ThemeState& s = themeState();
    // Without an application object there is nothing to filter, and the flag stays clear.
    if (s.observing || !qApp)
        return;
    s.observing = true;
    // The first caller may be a worker thread (the completion loader): the
    // filter belongs to the application object's thread.
    fc_executeOnMainThread([] {
        // The application object is the observer's parent and so deletes it.
        if (qApp)
            qApp->installEventFilter(new AppearanceObserver(qApp));
    });
    // After a wake the palette is looked at again, on the main thread like the palette event.
    QBNotificationCenter::defaultCenter().addObserver(QBSystemDidWakeNotification, [](const QBNotification&) {
        fc_executeOnMainThread([] { CoderTheme::OSThemeChanged(); });
    });
}

// Once per process: the themes load and the appearance is followed.
ThemeState& startedState()
{
    ThemeState& s = themeState();
    if (!s.started) {
        // Set before the loading, so that a nested call that gets here during the start returns
        // the state instead of loading again.
        s.started = true;
        CoderTheme::initializeAllThemes();
        // Called for its side effect: both row themes are built now, with the palette's present
        // text colour.
        CoderTheme::tableRowTheme(false);
        startObserving();
        // Test hosts draw with the fixed printer colours, whatever the user chose.
        if (QBAreWeBeingUnitTested())
            s.current = CoderTheme::printerTheme();
    }
    return s;
}

} // namespace

CoderTheme::CoderTheme(const QJsonObject& dictionary)
{
    m_displayName = dictionary.value(QStringLiteral("displayName")).toString();
    const QJsonValue version = dictionary.value(QStringLiteral("version"));
    // A version that is not a number stays unset, and initializeAllThemes then never replaces that
    // user file with a shipped one.
    if (version.isDouble())
        m_version = version.toDouble();
    const auto color = [&](const char* key, QColor& field) {
        if (const auto read = readColor(dictionary.value(QLatin1String(key))))
            field = *read;
    };
    forEachColorField(*this, color);
    // The getter is called for its side effect of deriving the colour. It needs the selection
    // colour, so this has to come after the colours are read.
    if (!m_queryInCursorRangeBackgroundColor.isValid())
        queryInCursorRangeBackgroundColor();
    const QString fontName = dictionary.value(QStringLiteral("fontName")).toString();
    // A family that is not installed leaves the font unset, and font() then falls back to the
    // fixed-pitch font. A missing size becomes 13.
    if (!fontName.isEmpty() && QFontDatabase::families().contains(fontName))
        m_font = fontNamed(fontName, dictionary.value(QStringLiteral("fontSize")).toDouble(13));
}

// The file path is not carried over, so saving the copy creates a new file instead of overwriting
// the original's. The cursor-range colour is left out as well and derived again on demand. The
// fields are listed by hand: a new colour field has to be added here besides forEachColorField.
CoderThemePointer CoderTheme::copy() const
{
    auto theme = std::make_shared<CoderTheme>();
    theme->m_displayName = m_displayName;
    theme->m_version = 1;
    theme->m_plainTextColor = m_plainTextColor;
    theme->m_commentColor = m_commentColor;
    theme->m_functionColor = m_functionColor;
    theme->m_stringColor = m_stringColor;
    theme->m_numberColor = m_numberColor;
    theme->m_variableColor = m_variableColor;
    theme->m_keywordColor = m_keywordColor;
    theme->m_databaseColor = m_databaseColor;
    theme->m_schemaColor = m_schemaColor;
    theme->m_tableNameColor = m_tableNameColor;
    theme->m_tableAliasNameColor = m_tableAliasNameColor;
    theme->m_columnNameColor = m_columnNameColor;
    theme->m_backgroundColor = m_backgroundColor;
    theme->m_selectionColor = m_selectionColor;
    theme->m_lineNumberBackgroundColor = m_lineNumberBackgroundColor;
    theme->m_lineNumberFontColor = m_lineNumberFontColor;
    theme->m_font = m_font;
    return theme;
}

CoderThemePointer CoderTheme::duplicateTheme(const QString& name) const
{
    CoderThemePointer theme = copy();
    theme->setDisplayName(name);
    return theme;
}

// The fallback is only returned, not stored, so dictionary() still leaves an unset database colour
// out.
QColor CoderTheme::databaseColor() const
{
    return m_databaseColor.isValid() ? m_databaseColor : defaultDatabaseColor();
}

QColor CoderTheme::queryInCursorRangeBackgroundColor()
{
    // Takes the selection colour at 30% opacity and keeps the result. When neither colour is set,
    // the returned colour is invalid.
    if (!m_queryInCursorRangeBackgroundColor.isValid() && m_selectionColor.isValid()) {
        m_queryInCursorRangeBackgroundColor = m_selectionColor;
        m_queryInCursorRangeBackgroundColor.setAlphaF(0.3f);
    }
    return m_queryInCursorRangeBackgroundColor;
}

QFont CoderTheme::font()
{
    // The fallback is stored, so a theme that named no usable font writes fontName and fontSize if
    // it is saved after this call.
    if (!m_font) {
        QFont fixed = QBFont::fixedPitchFont();
        fixed.setPointSizeF(13);
        fixed.setWeight(QFont::Normal);
        m_font = fixed;
    }
    return *m_font;
}

QJsonObject CoderTheme::dictionary() const
{
    QJsonObject object;
    object.insert(QStringLiteral("displayName"), m_displayName);
    if (m_version)
        object.insert(QStringLiteral("version"), *m_version);
    // Unset colours are left out instead of being written as black, so they are still unset when
    // the file is read back.
    const auto color = [&](const char* key, const QColor& field) {
        if (field.isValid())
            object.insert(QLatin1String(key), QBColor::hexadecimalValue(field));
    };
    forEachColorField(*this, color);
    if (m_font) {
        object.insert(QStringLiteral("fontName"), m_font->family());
        object.insert(QStringLiteral("fontSize"), m_font->pointSizeF());
    }
    return object;
}

bool CoderTheme::saveTheme(QBError* error)
{
    // The first save picks a unique name in the user folder. The path is kept even when the write
    // fails, so another attempt goes to the same file.
    if (m_file.isEmpty()) {
        m_file = QStringLiteral("%1%2.theme")
                     .arg(userThemesPath(), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed open,
    // write or commit leaves an earlier theme file intact.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(dictionary()).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        const QString message = QStringLiteral("The theme could not be saved to %1: %2").arg(m_file, file.errorString());
        QBLog(message);
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 1, message));
        return false;
    }
    return true;
}

// Only the file goes: the object stays in allThemes until the next load and keeps its path, so
// saving it would create the file again. A deleted copy of a shipped theme comes back with the
// next initializeAllThemes.
void CoderTheme::deleteTheme()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

void CoderTheme::setThemesPaths(const QString& userPath, const QString& oldUserPath, const QString& resourcePath)
{
    ThemeState& s = themeState();
    s.userPathOverride = userPath;
    s.oldUserPathOverride = oldUserPath;
    s.resourcePathOverride = resourcePath;
    // Lets the migration run again for the new folders. Themes already loaded stay until
    // initializeAllThemes runs.
    s.migrated = false;
}

// Returns the folder with a trailing slash, which saveTheme relies on when it appends a file name,
// and creates it if needed. An override "/a/b" gives "/a/b/"; only the default location gets
// "Themes/" added.
QString CoderTheme::userThemesPath()
{
    ThemeState& s = themeState();
    QString path = s.userPathOverride;
    if (path.isEmpty())
        path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (s.userPathOverride.isEmpty())
        path += QStringLiteral("Themes/");
    QDir().mkpath(path);
    QBLog(QStringLiteral("Themes path is: %1").arg(path));
    if (!s.migrated) {
        // Set before the attempt, so a migration that fails is not repeated on each call.
        s.migrated = true;
        // With a user path override but no old path, nothing is migrated.
        QString oldPath = s.oldUserPathOverride;
        // Test runs never reach into the real Documents folder.
        if (oldPath.isEmpty() && s.userPathOverride.isEmpty() && !QStandardPaths::isTestModeEnabled()) {
            oldPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Themes/");
        }
        if (!oldPath.isEmpty())
            migrateThemes(oldPath, path);
    }
    return path;
}

QString CoderTheme::resourceThemesPath()
{
    const QString path = themeState().resourcePathOverride;
    if (path.isEmpty())
        return QStringLiteral(":/MorrowCore/Themes/");
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// Moves the theme files only; other files stay and keep the old folder in place.
void CoderTheme::migrateThemes(const QString& oldPath, const QString& newPath)
{
    QDir oldFolder(oldPath);
    if (!oldFolder.exists()) {
        QBLog(QStringLiteral("CoderTheme:migrateThemes - No themes to migrate to new location."));
        return;
    }
    for (const QFileInfo& entry : oldFolder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.suffix().compare(fileExtension, Qt::CaseInsensitive) != 0)
            continue;
        // QFile::rename does not overwrite: a theme whose name is already taken in the new folder
        // stays where it was.
        if (!QFile::rename(entry.filePath(), QDir(newPath).filePath(entry.fileName())))
            QBLog(QStringLiteral("Failed to move theme file."));
    }
    removeOldThemesPathIfEmpty(oldPath);
}

void CoderTheme::removeOldThemesPathIfEmpty(const QString& oldPath)
{
    QDir oldFolder(oldPath);
    // Hidden and system entries and subfolders count too, so the recursive removal below is
    // reached only when nothing is left inside.
    if (!oldFolder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        QBLog(
   QStringLiteral("CoderTheme:removeOldThemesPathIfEmpty - Cannot remove old user themes path as it's not empty."));
        return;
    }
    if (!oldFolder.removeRecursively()) {
        QBLog(QStringLiteral("CoderTheme:removeOldThemesPathIfEmpty - removeItemAtPath (%1) had an error: %2.")
                  .arg(oldPath, QStringLiteral("the folder could not be removed")));
    }
}

// Gives null for a file that cannot be opened or parsed, which callers skip. The path is
// remembered so that saveTheme writes back to the same file.
CoderThemePointer CoderTheme::themeFromPath(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return nullptr;
    auto theme = std::make_shared<CoderTheme>(document.object());
    theme->m_file = path;
    return theme;
}

// Works in two passes: the first brings the shipped files into the user folder, the second builds
// the list from that folder alone. The order matters, as a shipped theme gets into the list only
// through its copy there.
void CoderTheme::initializeAllThemes()
{
    QBLog(QStringLiteral("Initialize themes"));
    const MachTimer timer = MachTimer::startTimer();
    const QString userPath = userThemesPath();
    const QDir userFolder(userPath);

    QHash<QString, CoderThemePointer> resourceThemes;
    const QDir resourceFolder(resourceThemesPath());
    for (const QString& name : resourceFolder.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        const CoderThemePointer resource = themeFromPath(resourceFolder.filePath(name));
        if (!resource)
            continue;
        // Keyed by display name, while the files below are matched by file name. A theme whose
        // display name was changed therefore finds no shipped colours to fall back on.
        resourceThemes.insert(resource->displayName(), resource);
        const QString userFile = userFolder.filePath(name);
        if (QFileInfo::exists(userFile)) {
            const CoderThemePointer user = themeFromPath(userFile);
            // A newer resource theme replaces the user's copy, which is kept
            // as a backup in case the user had edited it.
            if (user && user->version() && resource->version() && *user->version() < *resource->version()) {
                // With user version 1 and shipped version 2, "X.theme" becomes "X.theme.backup"
                // and the copy step below then finds the name free. The old backup goes first
                // because rename does not overwrite.
                const QString backup = userFile + QStringLiteral(".backup");
                QFile::remove(backup);
                QFile::rename(userFile, backup);
            }
        }
        if (!QFileInfo::exists(userFile)) {
            // Files copied from Qt resources are read-only; the owner needs write permission to
            // edit the theme later.
            if (QFile::copy(resourceFolder.filePath(name), userFile))
                QFile::setPermissions(userFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }

    QList<CoderThemePointer> themes;
    for (const QFileInfo& entry : userFolder.entryInfoList(QDir::Files, QDir::Name)) {
        // The suffix is what follows the last dot, so "X.theme.backup" has the suffix "backup" and
        // is skipped.
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.suffix() != fileExtension)
            continue;
        const CoderThemePointer theme = themeFromPath(entry.filePath());
        if (!theme)
            continue;
        const CoderThemePointer resource = resourceThemes.value(theme->displayName());
        // A theme without a background colour is treated as light.
        const bool lightBackground = !theme->backgroundColor().isValid() || !QBColor::isDark(theme->backgroundColor());
        // The colours filled in from here on, the shipped theme's first where one is consulted,
        // change the object only; the file keeps its gaps until the theme is saved.
        if (isMissing(theme->m_schemaColor)) {
            // The default set's green on a light background, where the pale
            // grey would not be readable.
            theme->m_schemaColor = resource && resource->m_schemaColor.isValid() ? resource->m_schemaColor
                                   : lightBackground                            ? hex("12A912")
                                                                                : hex("f8f8f8");
        }
        if (isMissing(theme->m_databaseColor)) {
            theme->m_databaseColor = resource && resource->m_databaseColor.isValid() ? resource->m_databaseColor
                                                                                      : defaultDatabaseColor();
        }
        if (isMissing(theme->m_tableAliasNameColor))
            theme->m_tableAliasNameColor = QBColor::colorNamed(QStringLiteral("TableAliasColor"), hex("4b40e0"));
        if (isMissing(theme->m_lineNumberBackgroundColor)) {
            theme->m_lineNumberBackgroundColor = resource && resource->m_lineNumberBackgroundColor.isValid()
                                                     ? resource->m_lineNumberBackgroundColor
                                                     : hex("f8f8f8");
        }
        if (isMissing(theme->m_lineNumberFontColor)) {
            theme->m_lineNumberFontColor = resource && resource->m_lineNumberFontColor.isValid()
                                               ? resource->m_lineNumberFontColor
                                               : hex("7d7d7d");
        }
        themes.append(theme);
    }
    // The list is replaced as a whole. The current theme still points at its earlier object until
    // it is chosen again.
    themeState().allThemes = themes;
    QBLog(QStringLiteral("Finished initialize themes (took %1 seconds.)")
              .arg(QString::asprintf("%0.2f", timer.elapsedSeconds())));
}

void CoderTheme::restoreThemesToDefault()
{
    // The shipped themes come back; the user's own themes stay, and a
    // shipped theme the user may have edited is kept as a backup.
    const QDir userFolder(userThemesPath());
    const QDir resourceFolder(resourceThemesPath());
    for (const QFileInfo& entry : userFolder.entryInfoList(QDir::Files | QDir::Hidden)) {
        // A user theme is touched only when a shipped file has the same file name.
        if (entry.suffix() != fileExtension || !resourceFolder.exists(entry.fileName()))
            continue;
        const QString backup = entry.filePath() + QStringLiteral(".backup");
        QFile::remove(backup);
        // Moving the file away frees its name, so the load below copies the shipped version in.
        QFile::rename(entry.filePath(), backup);
    }
    initializeAllThemes();
}

void CoderTheme::initializeWithThemeName(const QString& lightName, const QString& darkName)
{
    setCurrentThemeByName(lightName, darkName);
}

void CoderTheme::setCurrentThemeByName(const QString& lightName, const QString& darkName)
{
    ThemeState& s = startedState();
    // Remembered even when no theme has these names, since OSThemeChanged chooses by them again.
    s.lightName = lightName;
    s.darkName = darkName;
    CoderThemePointer light;
    CoderThemePointer dark;
    for (const CoderThemePointer& theme : std::as_const(s.allThemes)) {
        // One theme fills only one slot. If both names are "A" and a single theme is called "A",
        // it becomes the light one, and the dark one falls back to it below.
        if (!light && theme->displayName() == lightName)
            light = theme;
        else if (!dark && theme->displayName() == darkName)
            dark = theme;
        if (light && dark)
            break;
    }
    // A new object on each call, so an unknown light name makes setCurrentTheme see a change every
    // time it is the one chosen.
    if (!light)
        light = newDefaultTheme(QStringLiteral("Untitled"));
    if (!dark)
        dark = light;
    setCurrentTheme(light, dark);
}

void CoderTheme::setCurrentTheme(const CoderThemePointer& light, const CoderThemePointer& dark)
{
    // Started first, so that the start cannot replace a theme set before any use.
    ThemeState& s = startedState();
    const CoderThemePointer before = s.current;
    s.current = isOSDarkMode() ? dark : light;
    // Compared by pointer: reloading gives new objects, so the same theme chosen after a reload
    // counts as a change.
    if (s.current != before) {
        notifyThemeChanged();
        // The second notification goes through the main queue, so it can arrive after this call
        // has returned.
        QBDispatch::mainQueue()->async([] {
            QBNotificationCenter::defaultCenter().post(themeDidChangeNotificationName());
        });
    }
}

void CoderTheme::OSThemeChanged()
{
    ThemeState& s = themeState();
    setCurrentThemeByName(s.lightName, s.darkName);
    // Posted even when the same theme stays in use. When the theme did change, setCurrentTheme has
    // already posted it once.
    notifyThemeChanged();
}

CoderThemePointer CoderTheme::currentTheme()
{
    ThemeState& s = startedState();
    // Nothing may have been chosen yet, or a null theme may have been set. The replacement is
    // stored, so later callers get the same object.
    if (!s.current)
        s.current = newDefaultTheme(QStringLiteral("Recovery"));
    return s.current;
}

QList<CoderThemePointer> CoderTheme::allThemes()
{
    return startedState().allThemes;
}

QString CoderTheme::defaultThemeName()
{
    // The name last asked for, which need not belong to a loaded theme. Reading it does not start
    // the loading.
    return themeState().lightName;
}

QString CoderTheme::defaultDarkThemeName()
{
    return themeState().darkName;
}

// Builds a light theme in memory; it is not added to allThemes and has no file until saveTheme
// gives it one.
CoderThemePointer CoderTheme::newDefaultTheme(const QString& name)
{
    auto theme = std::make_shared<CoderTheme>();
    theme->m_displayName = name;
    theme->m_version = 1;
    theme->m_backgroundColor = hex("ffffff");
    theme->m_selectionColor = hex("A7CAFF");
    theme->m_plainTextColor = hex("000000");
    theme->m_commentColor = hex("007400");
    theme->m_functionColor = hex("FF252E");
    theme->m_tableNameColor = hex("836C28");
    theme->m_columnNameColor = hex("286C83");
    theme->m_stringColor = hex("C41A16");
    theme->m_numberColor = hex("AA0D91");
    theme->m_variableColor = hex("F0790B");
    theme->m_keywordColor = hex("1C00CF");
    theme->m_schemaColor = hex("12A912");
    theme->m_databaseColor = defaultDatabaseColor();
    theme->m_lineNumberBackgroundColor = hex("f8f8f8");
    theme->m_lineNumberFontColor = hex("7d7d7d");
    theme->m_font = fontNamed(QStringLiteral("Monaco"), 13);
    return theme;
}

CoderThemePointer CoderTheme::printerTheme()
{
    // One shared object, built on first use without loading the theme files; a change to it
    // reaches every holder.
    ThemeState& s = themeState();
    if (!s.printer)
        s.printer = newDefaultTheme(QStringLiteral("printer"));
    return s.printer;
}

CoderThemePointer CoderTheme::tableRowTheme(bool selected)
{
    ThemeState& s = themeState();
    if (!s.tableRow) {
        auto theme = std::make_shared<CoderTheme>();
        theme->m_backgroundColor = QColor(Qt::transparent);
        // The palette is read only when the pair is built. Without an application object the text
        // is black.
        theme->m_plainTextColor = qApp ? QGuiApplication::palette().color(QPalette::Text) : QColor(Qt::black);
        theme->m_commentColor = hex("007400");
        theme->m_functionColor = hex("FF252E");
        theme->m_keywordColor = hex("1C00CF");
        theme->m_stringColor = hex("C41A16");
        theme->m_numberColor = hex("AA0D91");
        theme->m_variableColor = hex("F0790B");
        theme->m_tableNameColor = hex("836C28");
        theme->m_columnNameColor = hex("286C83");
        theme->m_font = fontNamed(QStringLiteral("Monaco"), 13);
        s.tableRow = theme;
        // Copied after the other fields are set, so the selected variant differs only in its white
        // text.
        s.selectedTableRow = std::make_shared<CoderTheme>(*theme);
        s.selectedTableRow->m_plainTextColor = QColor(Qt::white);
    }
    return selected ? s.selectedTableRow : s.tableRow;
}

QColor CoderTheme::defaultDatabaseColor()
{
    return hex("#C85BD4");
}

QColor CoderTheme::resultsLineNumberBackgroundColorDark()
{
    return hex("3f4149");
}

QColor CoderTheme::resultsLineNumberBackgroundColorDefault()
{
    return hex("f8f8f8");
}

bool CoderTheme::isOSDarkMode()
{
    if (!qApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Dark means that the window is darker than its text: lightness 40 against 230 is dark, 255
    // against 0 is not, and equal values count as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QString CoderTheme::notificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".codertheme.changenotification");
}

void CoderTheme::notifyThemeChanged()
{
    QBNotificationCenter::defaultCenter().post(notificationName());
}

QString CoderTheme::themeDidChangeNotificationName()
{
    return QStringLiteral("CoderThemeDidChangeNotification");
}

bool CoderTheme::isEqualToColor(const QColor& color1, const QColor& color2)
{
    // Colours compare in one RGB model, whatever model each was made in.
    const auto normalized = [](const QColor& color) {
        // QColor's own comparison also looks at the colour model, so red made as HSV would differ
        // from red made as RGB; after conversion both are 255, 0, 0. An invalid colour is passed
        // through and equals another invalid one.
        if (color.spec() == QColor::Rgb || color.spec() == QColor::ExtendedRgb || !color.isValid())
            return color;
        return color.toRgb();
    };
    return normalized(color1) == normalized(color2);
}
