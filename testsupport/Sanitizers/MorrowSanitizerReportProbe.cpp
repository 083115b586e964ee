// Reads one element past a heap array, as a fault in the libraries would,
// and lets AddressSanitizer report it: the ctest entry reading the report
// checks that each frame of ours names its file:line, the one place a
// report says where a fault is.
#include <cstdio>

namespace {

// Not inlined, so the report's first frame is this function's line.
[[gnu::noinline]] int readPastTheEnd(int count)
{
    int* values = new int[3]{1, 2, 3};
    const int value = values[count];
    delete[] values;
    return value;
}

}

int main(int argc, char**)
{
    // The index comes from outside, so no compiler proves the read wrong.
    std::printf("%d\n", readPastTheEnd(argc + 2));
    return 0;
}
