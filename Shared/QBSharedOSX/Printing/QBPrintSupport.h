#pragma once

#include <QBSharedOSX/Dialogs/QBPrinting.h>

// Printing over Qt's print support: the one library that links it, opened
// by QBPrinting::shared() at the first print.
class QBPrintSupport : public QBPrinting {
public:
    std::shared_ptr<QPrinter> makePrinter() override;
    void beginPrintDialog(QWidget* parent, QPrinter* printer, std::function<void(bool accepted)> completion) override;
    bool printDocument(QPrinter* printer, const QMarginsF& margins,
                       const std::function<void(QTextDocument& document)>& fill) override;
};
