#include "Import/ImportTestSupport.h"

#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ImportTest {

QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

bool appear(ImportColumnMappingViewModel& model)
{
    model.onAppear();
    return waitLoaded(model);
}

bool waitLoaded(ImportColumnMappingViewModel& model)
{
    return MorrowTest::waitUntil([&] { return !model.isLoadingTables() && !model.isLoadingTypes() && model.creationTable(); },
                                 std::chrono::seconds(20));
}

} // namespace ImportTest
