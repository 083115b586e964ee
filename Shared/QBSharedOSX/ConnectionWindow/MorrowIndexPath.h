#pragma once

#include <QMetaType>

// A position in a sectioned collection: the section, then the item in it.
struct MorrowIndexPath {
    int section = -1;
    int item = -1;

    bool isValid() const { return section >= 0 && item >= 0; }
    bool operator==(const MorrowIndexPath& other) const { return section == other.section && item == other.item; }
    bool operator!=(const MorrowIndexPath& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(MorrowIndexPath)
