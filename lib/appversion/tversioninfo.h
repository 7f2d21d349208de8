#pragma once

#include "moduleresource.h"
#include "tversionresource.h"

#include <memory>
#include <vector>

// A program's version resource (type 16, id 1), read from a loaded module:
//
//     TVersionInfo Info;
//     Info.Load(ThisModule());
//     const TVersionFixedInfo &F = Info.GetFixedInfo();   // F.FileVersion[0..3]
//
// Load throws EResNotFound when the module carries no version resource,
// EInvalidModule for an address in no module, EBadProgramFile for a damaged
// note segment and EVersionParseError when the block is malformed. Any
// resource it opened is released before it throws. After a failed Load the
// object keeps what it had before, which is nothing for a fresh one.
class TVersionInfo {
public:
    TVersionInfo();
    ~TVersionInfo();
    TVersionInfo(const TVersionInfo &) = delete;
    TVersionInfo &operator=(const TVersionInfo &) = delete;

    void Load(TModuleHandle Instance);

    // The results below are owned by this object and live until the next Load.
    // Throws std::runtime_error before a successful Load or when the block
    // has no fixed part.
    const TVersionFixedInfo &GetFixedInfo() const;
    const std::vector<TVersionStringTable> &GetStringFileInfo() const;
    const std::vector<TVersionTranslation> &GetVarFileInfo() const;

private:
    std::unique_ptr<TVersionResource> FVersResource;
};
