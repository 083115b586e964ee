// Each form below makes a dialog outside the provider.
#include <QFileDialog>
#include <QMessageBox>
#include <QInputDialog>
#include <QColorDialog>
#include <QPrintPreviewDialog>

void plantedDialogs(QWidget* parent)
{
    const QString path = QFileDialog::getOpenFileName(
        parent, QObject::tr("Open"), QString());
    auto* box = new QMessageBox(QMessageBox::Warning, "Title", "Text");
    QMessageBox onStack;
    ::QMessageBox :: warning(parent, "Title", "Text");
    const QString text = QInputDialog::getText(parent, "Title", "Label");
    auto picker = std::make_unique<QColorDialog>(parent);
    QMessageBox(QMessageBox::Information, "Title", "Text").exec();
}

class PlantedFilePanel : public QFileDialog
{
};

void plantedDialogsAliased(QWidget* parent, QPrinter* printer)
{
    // A panel made under another name, and the print dialog's preview.
    using Panel = QFileDialog;
    const QString path = Panel::getSaveFileName(parent, QObject::tr("Save"));
    QPrintPreviewDialog preview(printer, parent);
    preview.exec();
}
