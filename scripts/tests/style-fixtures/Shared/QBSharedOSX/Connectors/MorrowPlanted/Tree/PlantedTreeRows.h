#pragma once

// A class without an export that another file uses: a public class, in a
// header of another name.
#include <QString>

class PlantedTreeRows {
public:
    QString first() const;
};

class PlantedRowReader {
public:
    void read();
    int m_count = 0;
};
