/*
 * Runs a file dialog until it closes, then shows an error message without blocking; a non-null
 * parent deletes that message.
 */
#include "PlantedPanelMaker.h"

#include <QErrorMessage>
#include <QFileDialog>

void plantedPanelMaker(QWidget* parent)
{
    QFileDialog panel(parent);
    panel.exec();
    auto* message = new QErrorMessage(parent);
    message->showMessage(QStringLiteral("Planted"));
}
