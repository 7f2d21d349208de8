// Feeds arbitrary bytes to the version-block parser. Whatever it accepts
// must survive a write and a second parse unchanged, so the writer is
// checked against the parser on shapes no hand-written test would try.

#include "tversionresource.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    TVersionResource First;
    try {
        First.Parse({Data, Size});
    } catch (const EVersionParseError &) {
        return 0;
    }
    std::vector<std::uint8_t> Written;
    try {
        Written = First.Write();
    } catch (const std::length_error &) {
        // Padding the reader forgave can push a full-size block past 64 KiB.
        return 0;
    }
    TVersionResource Second;
    Second.Parse(Written);
    if (!(First == Second))
        std::abort();
    if (Second.Write() != Written)
        std::abort();
    return 0;
}
