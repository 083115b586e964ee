#pragma once

// A Q_OBJECT class whose .cpp does not end with its moc file.
#include <QObject>

class PlantedSignals : public QObject {
    Q_OBJECT
public:
    void refresh();
};
