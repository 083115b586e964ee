#pragma once

// A panel's header that holds, beside the panel, classes of their own:
// an exported view with behaviour, and a cache another file uses.
#include "QBSharedExport.h"

#include <QString>
#include <QWidget>

class QBSHARED_EXPORT PlantedPanelBadge : public QWidget {
public:
    void setCount(int count);

private:
    int m_count = 0;
};

class PlantedRowCache {
public:
    QString rowText(int row) const;
    void clear();

private:
    QStringList m_rows;
};

// A value struct that a panel's call takes, yet with behaviour: a maker.
struct QBSHARED_EXPORT PlantedPanelSpec {
    QString title;
    static PlantedPanelSpec standard();
};

class QBSHARED_EXPORT PlantedPanel : public QWidget {
public:
    void show(const PlantedPanelSpec& spec);
};
