#pragma once

#include <cstdint>

// The fixed part of a version block, split the way programs show it:
// FileVersion[0] is the high word of dwFileVersionMS, [1] its low word,
// [2] and [3] the same for dwFileVersionLS (likewise for ProductVersion).
struct TVersionFixedInfo {
    std::uint16_t FileVersion[4] = {};
    std::uint16_t ProductVersion[4] = {};
    std::uint32_t FileFlagsMask = 0;
    std::uint32_t FileFlags = 0;
    std::uint32_t FileOS = 0;
    std::uint32_t FileType = 0;
    std::uint32_t FileSubtype = 0;
    std::uint64_t FileDate = 0;  // dwFileDateMS * 2^32 + dwFileDateLS

    friend bool operator==(const TVersionFixedInfo &, const TVersionFixedInfo &) = default;
};
