/*
 * Turns the command line into a MorrowLaunchOptions in one pass from left to right. The first
 * error ends the pass with its message in error, so a caller has to look at that before the other
 * fields.
 */
#include "MorrowLaunchOptions.h"

MorrowLaunchOptions MorrowLaunchOptions::parse(const QStringList& arguments)
{
    // Starts at 1 because entry 0 is the program's name.
    MorrowLaunchOptions options;
    bool onlyFiles = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Tested first, so that after "--" even "--help" is a file name. A lone "-" counts as a
        // file too.
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            options.files.append(argument);
        } else if (argument == u"--") {
            onlyFiles = true;
        } else if (argument == u"--screenshot") {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--screenshot needs the file to write.");
                return options;
            }
            // Takes the next argument as the path and steps over it, so it is not read again as a
            // file.
            options.screenshotPath = arguments.at(++i);
        } else if (argument.startsWith(QStringLiteral("--screenshot="))) {
            // 13 is the length of "--screenshot=": "--screenshot=a.png" gives "a.png".
            options.screenshotPath = argument.mid(13);
        } else if (argument == u"--help" || argument == u"-h") {
            options.help = true;
        } else if (argument == u"--version") {
            options.version = true;
        } else {
            options.error = QStringLiteral("Unknown option %1.").arg(argument);
            return options;
        }
    }
    // Checked after the loop because files may stand on either side of the option.
    if (options.screenshot() && options.files.size() > 1)
        options.error = QStringLiteral("--screenshot takes at most one file to open.");
    return options;
}

QString MorrowLaunchOptions::usage()
{
    return QStringLiteral("Usage: morrow-bench [FILE...]\n"
                          "       morrow-bench --screenshot PNG [FILE]\n"
                          "Opens SQLite databases and SQL scripts; with --screenshot, renders the main window\n"
                          "offscreen once its first content has arrived, writes it as a PNG and exits.\n");
}

bool MorrowLaunchOptions::hasDisplay()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // Compared by prefix because Qt lets plugin arguments follow the name after a colon.
    if (platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal")))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
