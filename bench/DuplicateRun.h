// Duplicate Database as the tree's item runs it, for the export benchmarks
// that time it beside the engine's own dump piped into its client.
#pragma once

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include <QDialog>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <memory>

class MorrowDBC;

namespace BenchDuplicate {

// Answers the alerts Duplicate shows with their first button, keeping the last.
class Alerts : public QBDialogProvider {
public:
    Alerts() { QBDialogProvider::setShared(this); }
    ~Alerts() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        last = alert.messageText + u' ' + alert.informativeText;
        delete alert.accessoryView;
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    void beginSheet(QWidget*, QDialog*) override {}
    QString last;
};

// The database of the details copied, with its rows, into a new one of the
// name by the connector's tree helper (ContextHelper); true when the run
// ended with "Duplicate complete", else what it said goes to the error stream.
template <class ContextHelper>
bool run(const std::shared_ptr<MorrowDBC>& dbc, const QString& copy)
{
    Alerts alerts;
    QBDatabaseTreeViewController panel;
    ContextHelper helper(&panel);
    QEventLoop loop;
    QObject::connect(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished, &loop, &QEventLoop::quit);
    helper.performDuplicateDatabase(dbc, copy, true);
    loop.exec();
    const bool done = alerts.last.startsWith(QStringLiteral("Duplicate complete"));
    if (!done)
        std::fprintf(stderr, "Duplicate: %s\n", qPrintable(alerts.last));
    return done;
}

} // namespace BenchDuplicate
