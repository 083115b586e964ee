#include "MorrowQtPrinting.h"

#include "MorrowPrintingExport.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <MorrowHelpers/Utilities/MorrowFileNameIconProvider.h>
#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The "…" beside the print dialog's file name opens the platform's panel,
// which reads each file it lists to show its type: the locks SQLite holds
// on a database of the folder would end. The program's own panel, which
// goes by names alone, takes its place, and a file this process holds open
// is not taken as the file to print into.
void choosePrintFileByName(QPrintDialog* dialog)
{
    auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    if (!browse || !name || !printers)
        return;
    // A name typed by hand: Qt's own check opens the file before it prints
    // into it, so a file this process holds open cannot be accepted at all.
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) {
            const auto check = [name, printers, ok] {
                const bool toFile = printers->currentIndex() == printers->count() - 1;
                const bool held = toFile && !name->text().isEmpty() && MorrowHeldFiles::isHeldOpen(name->text());
                ok->setEnabled(!held);
                ok->setToolTip(held ? MorrowHeldFiles::refusalText(name->text()) : QString());
            };
            QObject::connect(name, &QLineEdit::textChanged, ok, check);
            QObject::connect(printers, &QComboBox::currentIndexChanged, ok, check);
            check();
        }
    }
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, dialog, [dialog, name, printers] {
        const QFileInfo current(name->text());
        auto* panel = MorrowFileNameIconProvider::makeFileDialog(dialog, QPrintDialog::tr("Print To File ..."),
                                                                 current.absolutePath());
        panel->setAcceptMode(QFileDialog::AcceptSave);
        panel->setFileMode(QFileDialog::AnyFile);
        panel->setOption(QFileDialog::DontConfirmOverwrite, true);
        panel->setWindowModality(Qt::WindowModal);
        if (!current.fileName().isEmpty())
            panel->selectFile(current.fileName());
        QObject::connect(panel, &QFileDialog::finished, dialog, [dialog, panel, name, printers](int result) {
            const QStringList chosen = panel->selectedFiles();
            if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
                return;
            if (MorrowHeldFiles::isHeldOpen(chosen.first())) {
                QBAlert refusal;
                refusal.messageText = QPrintDialog::tr("The file cannot be printed into.");
                refusal.informativeText = MorrowHeldFiles::refusalText(chosen.first());
                QBDialogProvider::shared().beginAlert(dialog, refusal, {});
                return;
            }
            name->setText(chosen.first());
            // The last entry prints to a PDF file.
            printers->setCurrentIndex(printers->count() - 1);
        });
        panel->open();
    });
}

} // namespace

std::shared_ptr<QPrinter> MorrowQtPrinting::makePrinter()
{
    return std::make_shared<QPrinter>(QPrinter::HighResolution);
}

void MorrowQtPrinting::beginPrintDialog(QWidget* parent, QPrinter* printer, std::function<void(bool accepted)> completion)
{
    auto* dialog = new QPrintDialog(printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    choosePrintFileByName(dialog);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [completion](int result) { completion(result == QDialog::Accepted); });
    dialog->open();
}

bool MorrowQtPrinting::printDocument(QPrinter* printer, const QMarginsF& margins,
                                   const std::function<void(QTextDocument& document)>& fill)
{
    printer->setFullPage(false);
    printer->setPageMargins(margins, QPageLayout::Point);
    // Laid out for the printer itself and cut into pages of its printable
    // area, so the margins are exactly the ones asked for.
    QTextDocument document;
    document.documentLayout()->setPaintDevice(printer);
    document.setDocumentMargin(0);
    fill(document);
    document.setPageSize(printer->pageRect(QPrinter::DevicePixel).size());
    document.print(printer);
    return printer->printerState() != QPrinter::Error;
}

extern "C" MORROWPRINTING_EXPORT MorrowPrinting* morrowPrinting()
{
    static MorrowQtPrinting printing;
    return &printing;
}
