// Plain file-scope variables, not const, that PlantedScopeTwin.cpp defines too.
namespace {

int plantedCounter = 0;
QStringList* plantedCache;

} // namespace
