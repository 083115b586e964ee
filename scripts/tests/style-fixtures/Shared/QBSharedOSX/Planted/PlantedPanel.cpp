/*
 * The spec supplies the window title; this show hides QWidget's show without arguments for callers
 * of PlantedPanel.
 */
#include "PlantedPanel.h"

void PlantedPanel::show(const PlantedPanelSpec& spec)
{
    setWindowTitle(spec.title);
}
