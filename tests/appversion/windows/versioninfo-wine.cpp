// Run under Wine by versioninfo-wine.sh. Prints, one per line:
//   1. its own version, read with TVersionInfo::Load from its own instance
//      handle (FindResourceW, LoadResource, LockResource), as the dump
//      tool's JSON, for the script to compare with the Linux build's dump
//      of the same block;
//   2. what Load says about noversion.dll, a library without a version;
//   3. whether everything Load took was given back: no heap block stays
//      allocated after many loads, and noversion.dll is unloaded once
//      freed, which it is not if anything still holds it. (Wine reports
//      no process handle count, so handles cannot be counted here; the
//      resource calls hand out none that need closing.)
// Exits 1 when one of these is not as it must be.

#include "tversioninfo.h"
#include "versionjson.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

long LiveBlocks = 0;

} // namespace

void *operator new(std::size_t Size)
{
    void *Block = std::malloc(Size ? Size : 1);
    if (!Block)
        throw std::bad_alloc();
    ++LiveBlocks;
    return Block;
}

void operator delete(void *Block) noexcept
{
    if (Block) {
        --LiveBlocks;
        std::free(Block);
    }
}

void operator delete(void *Block, std::size_t) noexcept { operator delete(Block); }

namespace {

// TVersionInfo exposes the parts a caller uses; the JSON writer takes a
// whole block, whose structure version is the default one here.
std::string Json(const TVersionInfo &Info)
{
    TVersionResource R;
    R.SetFixedInfo(Info.GetFixedInfo());
    R.SetStringFileInfo(Info.GetStringFileInfo());
    R.SetVarFileInfo(Info.GetVarFileInfo());
    return VersionJson(R);
}

bool LoadFails(HMODULE Module)
{
    try {
        TVersionInfo Info;
        Info.Load(Module);
    } catch (const EResNotFound &E) {
        std::printf("noversion.dll: not found: %s\n", E.what());
        return true;
    } catch (const std::exception &E) {
        std::printf("noversion.dll: wrong error: %s\n", E.what());
        return false;
    }
    std::printf("noversion.dll: a version was found where there is none\n");
    return false;
}

} // namespace

int main()
{
    bool Ok = true;
    try {
        // The program's instance handle, as a Windows program passes it;
        // ThisModule() must name the same module.
        const HMODULE Instance = GetModuleHandleW(nullptr);
        if (ThisModule() != Instance) {
            std::printf("ThisModule() is not the program's instance handle\n");
            Ok = false;
        }
        TVersionInfo Info;
        Info.Load(Instance);
        std::printf("%s\n", Json(Info).c_str());
    } catch (const std::exception &E) {
        std::printf("own version: %s\n", E.what());
        Ok = false;
    }

    HMODULE Library = LoadLibraryW(L"noversion.dll");
    if (!Library) {
        std::printf("noversion.dll: cannot load, error %lu\n", GetLastError());
        return 1;
    }
    Ok = LoadFails(Library) && Ok;

    const long Before = LiveBlocks;
    for (int I = 0; I < 200; ++I) {
        try {
            TVersionInfo Own;
            Own.Load(ThisModule());
            TVersionInfo None;
            None.Load(Library);
        } catch (const EResNotFound &) {
        }
    }
    const long After = LiveBlocks;
    FreeLibrary(Library);
    const bool Unloaded = GetModuleHandleW(L"noversion.dll") == nullptr;
    std::printf("released: %ld heap blocks held after 200 loads; noversion.dll %s\n", After - Before,
                Unloaded ? "unloaded" : "still loaded");
    Ok = Ok && Before == After && Unloaded;
    std::fflush(stdout);
    return Ok ? 0 : 1;
}
