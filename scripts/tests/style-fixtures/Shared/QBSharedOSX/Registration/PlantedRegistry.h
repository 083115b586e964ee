#pragma once

// The lowest layer including a folder above it.
#include <QBSharedOSX/Planted/PlantedPanel.h>
#include <QBSharedOSX/Registration/CleanRegistry.h>

#include <QString>
