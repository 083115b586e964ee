#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QString>
#include <QVariantMap>

// The session settings of a MySQL connection the generic model does not
// know: the session time zone, the time-outs (seconds) and compression.
// A plain value; the saved connection keeps it as a nested dictionary.
struct MORROWMYSQLCORE_EXPORT MySQLSessionPreferences {
    // A zone name of the platform's database; empty keeps the server's zone.
    QString timezone;
    quint64 connectionTimeout = 0;
    quint64 readTimeout = 0;
    quint64 writeTimeout = 0;
    bool compressEnabled = false;

    static QVariantMap dictionaryForSessionPreferences(const MySQLSessionPreferences& preferences);
    static MySQLSessionPreferences sessionPreferencesFromDictionary(const QVariantMap& dictionary);

    // The session's offset text for a zone offset in seconds: "+05:30", "-00:30".
    static QString offsetText(qint64 seconds);
    // The offset text of the named zone now; "+00:00" for an unknown name.
    static QString offsetTextForZone(const QString& zoneName);
};
