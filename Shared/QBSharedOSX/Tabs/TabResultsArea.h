#pragma once

#include <QVariant>

// The results area of a tab, as its document's four result commands of the
// main menu reach it: copy with headers as CSV, export as CSV, JSON, XML,
// all acting on the area's first grid.
class TabResultsArea {
public:
    virtual ~TabResultsArea() = default;
    virtual void onCopySelectedResultsWithHeadersAsCSV(const QVariant& sender) = 0;
    virtual void onExportCSV(const QVariant& sender) = 0;
    virtual void onExportJson(const QVariant& sender) = 0;
    virtual void onExportXML(const QVariant& sender) = 0;
};
