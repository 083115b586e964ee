// The same file-local names as PlantedScope.cpp: one file in a unity batch.
namespace {

QString plantedQuoted(const QString& name)
{
    return name;
}

} // namespace

constexpr int kPlantedLimit = 20;

namespace {
int plantedCounter;
}

static QStringList* plantedCache = nullptr;
