// The same file-local name as PlantedSpellings.cpp, on one line.
namespace { bool plantedWarnedOnce = true; }

bool plantedSpellingsTwinWarned()
{
    return plantedWarnedOnce;
}
