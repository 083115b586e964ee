#pragma once

#include "MorrowCoreExport.h"
#include "MorrowQueryHistoryEntry.h"

#include <QList>
#include <QString>

#include <memory>

namespace QBDispatch {
class Queue;
}

// Every statement the user runs, per saved connection, newest first: one
// JSON file per connection in the "History" folder, private to the user.
// Reads and read-modify-writes go through one serial queue.
class MORROWCORE_EXPORT MorrowQueryHistoryHelper {
public:
    static constexpr qsizetype maximumEntries = 1000;
    static constexpr qsizetype maximumQueryLength = 1048576;

    // A helper over its own folder (created with any missing parents when a path is asked for).
    explicit MorrowQueryHistoryHelper(const QString& historyFolderPath);
    ~MorrowQueryHistoryHelper();
    MorrowQueryHistoryHelper(const MorrowQueryHistoryHelper&) = delete;
    MorrowQueryHistoryHelper& operator=(const MorrowQueryHistoryHelper&) = delete;

    // The helper of the standard folder; its creation first moves old history files.
    static MorrowQueryHistoryHelper& sharedInstance();
    // "History" in the application's data folder, created when missing.
    static QString historyRootFolderPath();
    // The application's cache folder, where older versions kept history files.
    static QString oldHistoryRootFolderPath();
    static void moveOldHistoryFiles();
    // Moves every entry named "DB-History-*" from one folder into the other; a name taken there stays behind.
    static void moveOldHistoryFiles(const QString& fromFolder, const QString& toFolder);
    // Upper-case hexadecimal MD5 of the UTF-8 bytes.
    static QString MD5String(const QString& text);
    // "HistoryQueries-<connection id>".
    static QString historyKeyForConnection(const QString& connectionId);
    // Password literals of IDENTIFIED BY '…' and PASSWORD '…' clauses replaced by asterisks.
    static QString maskPasswords(const QString& sql);

    QString historyFolderPath() const;
    // The path of the connection's history file.
    QString cacheURLForConnection(const QString& connectionId) const;

    QList<MorrowQueryHistoryEntry> queryHistoryForConnection(const QString& connectionId) const;
    // Waits until the entry is written; a text that is empty once trimmed, or too long, is not stored.
    void addQueryToHistory(const QString& query, const QString& systemQueryTitle, const QString& connectionId);
    // Deletes the connection's history file, for a connection the user removed.
    bool removeHistoryForConnection(const QString& connectionId);

private:
    QString m_folderPath;
    std::shared_ptr<QBDispatch::Queue> m_queue;
};
