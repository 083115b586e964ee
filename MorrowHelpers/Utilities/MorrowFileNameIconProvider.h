#pragma once

#include "MorrowHelpersExport.h"

#include <QFileIconProvider>
#include <QString>

class QFileDialog;
class QWidget;

// Icons and type names of files by their names alone. Qt's own provider
// reads a file's first bytes wherever its name leaves the type open (a
// ".sqlite" file, its "-wal" and "-shm"), and on Linux closing any
// descriptor of a file ends every POSIX lock the process holds on it: the
// locks SQLite holds on a database open in this program would be gone, and
// another program could then checkpoint and delete its log under it. Every
// file panel and file icon of the program goes through this class.
class MORROWHELPERS_EXPORT MorrowFileNameIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // Lives as long as the process: panels keep a pointer to it.
    static MorrowFileNameIconProvider& shared();
    // A file panel that never opens the files it lists: Qt's own panel (the
    // platform's runs in this process and reads each file to show its type)
    // with the shared provider. Deletes itself when closed.
    static QFileDialog* makeFileDialog(QWidget* parent, const QString& title = QString(),
                                       const QString& directory = QString());
};
