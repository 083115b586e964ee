#pragma once

#include <QObject>

// Start-up time: from the moment the kernel started the process to the
// first paint of a main window, whichever window opens first.
class MorrowStartupClock : public QObject {
    Q_OBJECT

public:
    // Seconds since the process started (10 ms resolution); -1 when unknown.
    static double secondsSinceProcessStart();

    // Logs "First window painted … after the process started." once, at the
    // first paint of a main window of either kind (a connection's, an SQLite
    // file's).
    void watchApplication();
    bool hasPainted() const { return m_painted; }
    double startupSeconds() const { return m_seconds; }

Q_SIGNALS:
    void firstPaint(double seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_painted = false;
    double m_seconds = -1;
};
