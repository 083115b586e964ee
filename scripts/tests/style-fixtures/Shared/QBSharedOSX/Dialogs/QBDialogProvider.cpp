// The provider is the one place that makes the dialogs.
#include <QFileDialog>
#include <QMessageBox>

void providerAlert(QWidget* parent)
{
    QMessageBox box(parent);
    box.exec();
    const QString path = QFileDialog::getSaveFileName(parent);
}
