/*
 * Keeps the last primary and foreign keys reported to it, with a count of the reports and whether
 * the last came on the main thread. A test can poll the counts until a report is in and then look
 * at the fields.
 */
#pragma once

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelperDelegate.h>

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <memory>
#include <mutex>

class MorrowForeignKeyModel;

// A result grid stand-in: records the keys a grid helper reports, how often
// and on which thread. Reports may come from any thread.
class MorrowGridKeysRecorder : public MorrowResultSetViewControllerHelperDelegate {
public:
    void loadedPrimaryKeysForTablePath(const QStringList& tablePath, const QSet<QString>& primaryKeys) override
    {
        std::lock_guard lock(mutex);
        keyPath = tablePath;
        keys = primaryKeys;
        keysOnMainThread = onMainThread();
        // A repeated report replaces the keys but still counts: two reports leave the second one's
        // keys and a count of 2.
        ++keyReports;
    }
    void loadedForeignKeys(const QList<std::shared_ptr<MorrowForeignKeyModel>>& foreignKeys) override
    {
        std::lock_guard lock(mutex);
        this->foreignKeys = foreignKeys;
        foreignKeysOnMainThread = onMainThread();
        ++foreignKeyReports;
    }
    int keyReportCount()
    {
        std::lock_guard lock(mutex);
        return keyReports;
    }
    int foreignKeyReportCount()
    {
        std::lock_guard lock(mutex);
        return foreignKeyReports;
    }

    // Guards the public fields below. The count methods lock it themselves; code that reads a
    // field while reports can still come has to do so too.
    std::mutex mutex;
    QStringList keyPath;
    QSet<QString> keys;
    bool keysOnMainThread = false;
    int keyReports = 0;
    QList<std::shared_ptr<MorrowForeignKeyModel>> foreignKeys;
    bool foreignKeysOnMainThread = false;
    int foreignKeyReports = 0;

private:
    static bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
};
