#pragma once

#include <QString>

// One sort key of a list: the column (key) and the direction.
struct QBSortDescriptor {
    QString key;
    bool ascending = true;

    bool operator==(const QBSortDescriptor&) const = default;
};
