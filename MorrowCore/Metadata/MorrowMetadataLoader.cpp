#include "MorrowMetadataLoader.h"

MorrowMetadataLoader::~MorrowMetadataLoader() = default;
