#include "QBAutocompleteHelper.h"

QBAutocompleteHelper::~QBAutocompleteHelper() = default;
