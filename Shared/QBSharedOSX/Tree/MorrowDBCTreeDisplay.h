#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <MorrowCore/Client/MorrowClassExtensions.h>

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;
class QBSQLPreviewSQLConfirmWindowController;
class SQLDatabaseGroup;
class SQLDatabaseItem;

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
// A new preview window bound to these very details (not a copy), set up to
// colour their keywords and functions. The caller sets texts and loader.
// Main thread.
QBSHARED_EXPORT QBSQLPreviewSQLConfirmWindowController* createQueryPreviewViewContoller(const std::shared_ptr<MorrowDBC>& dbc);
// The connection's group for the grouped database picker, without children.
QBSHARED_EXPORT std::shared_ptr<SQLDatabaseGroup> generateRootEntry(const MorrowDBC& dbc);
// Appends the connector's picker groups; a connector that has a picker
// registers QBSharedDBCOperations::populatePickerWithRootEntries. Without
// one it stops as an abstract operation does.
QBSHARED_EXPORT void populatePickerWithRootEntries(MorrowDBC& dbc, QList<std::shared_ptr<SQLDatabaseItem>>& entries);
} // namespace MorrowDBCUI

// The image redrawn at the size (whole pixels); null for a null image or a size not above 0.
QBSHARED_EXPORT QImage resizeNSImageToSize(const QImage& image, double width, double height);
