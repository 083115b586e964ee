#include "QBTTAutocompleteHelperLoader.h"

QBTTAutocompleteHelperLoader::QBTTAutocompleteHelperLoader() = default;
QBTTAutocompleteHelperLoader::~QBTTAutocompleteHelperLoader() = default;
