#pragma once

// A Q_OBJECT class whose .cpp ends with its moc file.
#include <QObject>

class CleanSignals : public QObject {
    Q_OBJECT
public:
    void refresh();
};
