// Each form below makes a dialog outside the provider.
#include <QFileDialog>
#include <QMessageBox>
#include <QInputDialog>
#include <QColorDialog>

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
