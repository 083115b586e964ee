#pragma once

#include <QBSharedOSX/Export/MorrowTableExport.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class ImportColumnMappingViewModel;
class MorrowDBC;

namespace ImportTest {

// Writes the bytes to a new file in the folder and returns its path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Loads the model's tables and creation table, waiting until both are in.
bool appear(ImportColumnMappingViewModel& model);
// Waits until the model's tables and creation table are in (after the view asked for them).
bool waitLoaded(ImportColumnMappingViewModel& model);

// One case of a round trip's table: a column, its type and the values of
// its rows (SQL literals).
struct RoundTripColumn {
    QString name;
    QString type;
    QStringList values;
};
// The source table of a round trip and its rows: an id column (the
// definition given), one column per case, one row per value of a case (the
// other columns NULL in it) and a row of NULLs only, ids counted from 1.
QStringList roundTripStatements(const QString& table, const QString& idDefinition, const QList<RoundTripColumn>& columns);
// The formats a round trip goes through, each into a table of its own.
struct RoundTripFormat {
    MorrowTableExport::Format format;
    QString table;
};

// A table out through the program's table export (CSV with its default
// options, or JSON) into a file in the folder, and that file back through
// the import as a user runs it: the open panel answered with the file, the
// mapping window proposing the target table (existing, with the source's
// column names), Import pressed. Empty when both ran, else what failed.
QString exportThenImport(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& source, const QStringList& target,
                         MorrowTableExport::Format format, const QString& folder);
// The second half of it: a CSV or JSON file through the import into the
// target table. Empty when the import ran, else what failed (the alerts
// shown included).
QString importFile(const std::shared_ptr<MorrowDBC>& dbc, const QString& file, const QStringList& target,
                   MorrowTableExport::Format format);

} // namespace ImportTest
