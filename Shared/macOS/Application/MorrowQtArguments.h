#pragma once

#include <QByteArray>
#include <QStringList>

// The command line Qt's application object is given. Qt acts on its own
// options (-platform, -platformpluginpath, -display, -style, -reverse, …)
// wherever they stand in it, and it knows nothing of "--": given the whole
// line, it would load a platform library from any folder or move to another
// display on the strength of words the user meant as file names. So it is
// given the program's name alone; the platform comes from the environment
// (QT_QPA_PLATFORM), which the program sets itself for --screenshot.
class MorrowQtArguments {
public:
    explicit MorrowQtArguments(const char* programName);
    MorrowQtArguments(const MorrowQtArguments&) = delete;
    MorrowQtArguments& operator=(const MorrowQtArguments&) = delete;

    // Kept alive as long as the application object, which holds on to both.
    int& argc() { return m_argc; }
    char** argv() { return m_argv; }
    QStringList arguments() const;

private:
    QByteArray m_programName;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
};
