// Commits one fault of the kind named on the command line. The sanitizer
// build's tests expect each to be reported and to fail the program: a
// sanitizer that only prints, or options that silence it, would let real
// faults through the whole suite unnoticed.
#include <cstdio>
#include <cstring>
#include <climits>

int main(int argc, char **argv)
{
    const char *kind = argc > 1 ? argv[1] : "";
    // volatile: the compiler must not see through the faults and drop them.
    volatile int index = argc + 7;
    if (std::strcmp(kind, "overflow") == 0) {
        int *volatile block = new int[8];
        const int value = block[index];
        delete[] block;
        return value;
    }
    if (std::strcmp(kind, "leak") == 0) {
        int *volatile lost = new int[64];
        lost[0] = 1;
        lost = nullptr;
        return 0;
    }
    if (std::strcmp(kind, "undefined") == 0) {
        volatile int big = INT_MAX;
        return big + index;
    }
    std::fprintf(stderr, "usage: sanitizer_canary overflow|leak|undefined\n");
    return 2;
}
