#include "PlantedDocument.h"

#include "moc_PlantedDocument.cpp"
