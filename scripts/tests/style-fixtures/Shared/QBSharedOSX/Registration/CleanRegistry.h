#pragma once

// The lowest layer including only its own folder and the libraries below.
#include <QBCore/Extensions/StringOrNil.h>
#include <QBSharedOSX/Registration/PlantedRegistryTypes.h>
