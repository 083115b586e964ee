#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QString>

// One entry of the time-zone list: its label and its offset when the list was built.
struct QBSHARED_EXPORT QBTimeZoneModel {
    QString display;
    qint64 secondsFromGMT = 0;

    // "(GMT +05:30) Asia/Kolkata": "+" only from one hour on, a negative hour
    // carries its own sign.
    static QString displayFor(const QString& zoneName, qint64 secondsFromGMT);
    // Every zone the platform knows, by offset now, then by label.
    static QList<QBTimeZoneModel> allZones();
};
