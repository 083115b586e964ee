// An aspect of the loader: its members, and helpers of the file's own.
#include "Tree/CleanTreeLoader.h"

namespace {

int cleanTreeLoaderRowsBase()
{
    return 1;
}

} // namespace

int CleanTreeLoader::rows() const
{
    return cleanTreeLoaderRowsBase() + (m_options.withViews ? 1 : 0);
}
