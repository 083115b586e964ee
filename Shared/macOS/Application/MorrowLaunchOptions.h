#pragma once

#include <QString>
#include <QStringList>

// What the command line asks: files to open, or a screenshot of the main
// window written to a PNG.
struct MorrowLaunchOptions {
    QStringList files;
    QString screenshotPath;
    bool help = false;
    bool version = false;
    // A message for the user when the line cannot be understood.
    QString error;

    bool screenshot() const { return !screenshotPath.isEmpty(); }

    static MorrowLaunchOptions parse(const QStringList& arguments);
    static QString usage();
    // Whether a window can be shown: a display, or the offscreen platform.
    static bool hasDisplay();
};
