// Stamps the end of the first paint of a result grid that shows rows: for
// the benchmarks that time how soon rows reach the screen.
#pragma once

#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>

#include "BenchSupport.h"

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>

class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QBResultSetViewController* grid, std::chrono::steady_clock::time_point start)
        : m_grid(grid), m_start(start)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seconds < 0 && m_grid->tableModel()
            && m_grid->tableModel()->rowCount() > 0) {
            // Runs right after this paint has been drawn.
            QTimer::singleShot(0, this, [this] {
                if (seconds < 0)
                    seconds = BenchSupport::secondsSince(m_start);
            });
        }
        return QObject::eventFilter(watched, event);
    }
    double seconds = -1;

private:
    QBResultSetViewController* m_grid;
    std::chrono::steady_clock::time_point m_start;
};
