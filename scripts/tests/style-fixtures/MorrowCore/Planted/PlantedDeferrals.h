/*
 * Holds a table, rows and a count that its methods pass to main-thread blocks.
 */
#pragma once

#include <QObject>
#include <QStringList>

class QTableView;

class PlantedDeferrals {
public:
    void start();
    void finished();
    void shown();
    void counted();
    void report(int shown);

private:
    QTableView* m_table = nullptr;
    QStringList m_rows;
    int count = 0;
};
