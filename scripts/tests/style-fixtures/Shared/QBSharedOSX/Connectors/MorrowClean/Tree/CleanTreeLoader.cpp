/*
 * The loader keeps its own copy of the options, so the caller's struct may change or go
 * afterwards.
 */
#include "Tree/CleanTreeLoader.h"

CleanTreeLoader::CleanTreeLoader(const CleanTreeLoaderOptions& options)
    : m_options(options)
{
}
