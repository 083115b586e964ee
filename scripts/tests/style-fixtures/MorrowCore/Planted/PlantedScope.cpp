// A using-directive at file scope, inside a namespace block or not, and a
// file-local name the other planted file also defines.
#include <chrono>

  using namespace std::chrono;

namespace PlantedNames {
using namespace std::literals;
}

static QString
plantedQuoted(const QString& name)
{
    return name;
}

namespace {
constexpr int kPlantedLimit = 10;

int plantedScopeClamped(int value)
{
    if (value > kPlantedLimit) {
        return kPlantedLimit;
    }
    return value;
}

enum PlantedColumn : std::uint8_t { PlantedNameColumn, PlantedTypeColumn };
}
