#pragma once

#include "QBSharedExport.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

class MorrowDBC;

// What the interface adds to connection details: the texts a connection is
// shown by in the tree, tabs and pickers, and its tab colour. Plain
// computations, safe on any thread except tabColor, which takes the colour
// helper's lock.
namespace MorrowDBCUI {
// The alias when it is not empty, else the host.
QBSHARED_EXPORT QString serverHostDisplay(const MorrowDBC& dbc);
// "<server> - <database>", "No database selected" standing in for an empty database.
QBSHARED_EXPORT QString serverDatabaseDisplay(const MorrowDBC& dbc);
// "<server> (<user>)", or the server alone without a user; trimmed.
QBSHARED_EXPORT QString databaseTreeDisplay(const MorrowDBC& dbc);
// The colour the user gave the connection; none when there is none.
QBSHARED_EXPORT std::optional<QColor> tabColor(const MorrowDBC& dbc);
} // namespace MorrowDBCUI

// The image redrawn at the size (whole pixels); null for a null image or a size not above 0.
QBSHARED_EXPORT QImage resizeNSImageToSize(const QImage& image, double width, double height);
