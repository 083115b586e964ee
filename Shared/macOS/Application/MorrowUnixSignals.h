#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP end the application the ordinary way (state
// saved, connections released), as a quit from the menu would after its
// checks: the handler only writes to a pipe the event loop watches.
class MorrowUnixSignals : public QObject {
    Q_OBJECT

public:
    explicit MorrowUnixSignals(QObject* parent = nullptr);
    ~MorrowUnixSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
