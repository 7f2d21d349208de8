#include "tversioninfo.h"

TVersionInfo::TVersionInfo() : FVersResource(std::make_unique<TVersionResource>()) {}

TVersionInfo::~TVersionInfo() = default;

void TVersionInfo::Load(TModuleHandle Instance)
{
    // The stream is released when this scope ends, whether parsing
    // succeeds or throws; the parser copies what it keeps.
    const TResourceStream Stream(Instance, 1, RtVersion);
    FVersResource->Parse(Stream.Bytes());
}

const TVersionFixedInfo &TVersionInfo::GetFixedInfo() const { return FVersResource->GetFixedInfo(); }

const std::vector<TVersionStringTable> &TVersionInfo::GetStringFileInfo() const
{
    return FVersResource->GetStringFileInfo();
}

const std::vector<TVersionTranslation> &TVersionInfo::GetVarFileInfo() const { return FVersResource->GetVarFileInfo(); }
