// A connector's .cpp of no header of its own and no class of its folder.
int plantedTreeSupportDepth()
{
    return 2;
}
