/*
 * Passes the command line to runMorrowBench, whose result becomes the exit status.
 */
#include "Application/MorrowApplication.h"

int main(int argc, char** argv)
{
    return runMorrowBench(argc, argv);
}
