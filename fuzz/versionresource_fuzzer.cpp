// Feeds arbitrary bytes to the program-file reader and the version-block
// parser: whatever the bytes are (bare block, PE or ELF file), finding the
// block must stay inside them, and whatever block the parser accepts must
// survive a write and a second parse unchanged, so the writer is checked
// against the parser on shapes no hand-written test would try.

#include "programfile.h"
#include "tversionresource.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
    TFoundVersion Found;
    try {
        Found = FindVersionBlock({Data, Size});
    } catch (const EBadProgramFile &) {
        return 0;
    } catch (const EResNotFound &) {
        return 0;
    }
    // AddressSanitizer sees reads past the input; a span that merely points
    // outside it would only show later, so it is checked here.
    const std::uint8_t *Begin = Found.Block.data();
    if (Found.Block.size() > Size || Begin < Data || Begin > Data + Size - Found.Block.size())
        std::abort();
    if (Found.Kind == TProgramFileKind::Block && (Begin != Data || Found.Block.size() != Size))
        std::abort();

    TVersionResource First;
    try {
        First.Parse(Found.Block);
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
