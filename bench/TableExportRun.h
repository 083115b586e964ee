// The tree's table export as its item runs it, for the benchmarks that
// measure it beside an engine's own tool.
#pragma once

#include <QBSharedOSX/Export/MorrowTableExport.h>

#include <QEventLoop>
#include <QString>
#include <QStringList>

#include <memory>

namespace BenchTableExport {

// The table's CSV export, the count included, waited for in an event loop;
// false when it did not export.
inline bool csvFromTree(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc, const QString& target)
{
    MorrowTableExport::Request request;
    request.tablePath = tablePath;
    request.dbc = dbc;
    request.file = target;
    request.format = MorrowTableExport::Format::CSV;
    bool exported = false;
    QEventLoop loop;
    const auto run = MorrowTableExport::start(request, [&](const MorrowTableExport::Outcome& outcome) {
        exported = outcome.result == MorrowTableExport::Outcome::Result::Exported;
        loop.quit();
    });
    loop.exec();
    return exported;
}

} // namespace BenchTableExport
