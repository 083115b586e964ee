#pragma once

#include <QBSharedOSX/Dialogs/MorrowPrinting.h>

// Printing over Qt's print support: the one library that links it, opened
// by MorrowPrintingModule at the first print.
class MorrowQtPrinting : public MorrowPrinting {
public:
    std::shared_ptr<QPrinter> makePrinter() override;
    void beginPrintDialog(QWidget* parent, QPrinter* printer, std::function<void(bool accepted)> completion) override;
    bool printDocument(QPrinter* printer, const QMarginsF& margins,
                       const std::function<void(QTextDocument& document)>& fill) override;
};
