// The same file-local names as PlantedScope.cpp: one file in a unity batch.
namespace {

QString plantedQuoted(const QString& name)
{
    return name;
}

} // namespace

constexpr int kPlantedLimit = 20;

// An enumerator of the same name, of an unscoped enum outside any namespace.
enum PlantedTwinColumn : unsigned char
{
    PlantedNameColumn = 0,
};

namespace {
int plantedCounter;
}

static QStringList* plantedCache = nullptr;
