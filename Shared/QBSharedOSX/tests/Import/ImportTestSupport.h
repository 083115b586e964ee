#pragma once

#include <QByteArray>
#include <QString>

class ImportColumnMappingViewModel;

namespace ImportTest {

// Writes the bytes to a new file in the folder and returns its path.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);

// Loads the model's tables and creation table, waiting until both are in.
bool appear(ImportColumnMappingViewModel& model);
// Waits until the model's tables and creation table are in (after the view asked for them).
bool waitLoaded(ImportColumnMappingViewModel& model);

} // namespace ImportTest
