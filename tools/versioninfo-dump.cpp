// versioninfo-dump FILE: prints the version block in FILE as one line of
// JSON. FILE may be a bare block, a Windows program or library (PE, 32- or
// 64-bit) or an ELF program carrying the version note; the kind is told by
// content. On a file without a version, or a damaged one, it prints one
// line on stderr naming the file and the fault, and exits 1.

#include "programfile.h"
#include "tversionresource.h"
#include "versionjson.h"

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The file's bytes. Mapped where the system allows, so that a large
// program costs only the pages the headers and its resources sit on;
// read whole otherwise.
class TFileBytes {
public:
    explicit TFileBytes(const std::string &Path)
    {
#ifndef _WIN32
        const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (Fd < 0)
            throw std::runtime_error("cannot open file");
        struct stat Info;
        if (fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size > 0) {
            void *Map = mmap(nullptr, static_cast<std::size_t>(Info.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
            if (Map != MAP_FAILED) {
                FMapped = {static_cast<const std::uint8_t *>(Map), static_cast<std::size_t>(Info.st_size)};
                close(Fd);
                return;
            }
        }
        close(Fd);
#endif
        std::ifstream In(Path, std::ios::binary);
        if (!In)
            throw std::runtime_error("cannot open file");
        char Chunk[65536];
        while (In.read(Chunk, sizeof Chunk) || In.gcount() > 0) {
            if (FRead.size() > MaxReadSize)
                throw std::runtime_error("file is larger than 1 GiB; no program this tool reads is that large");
            FRead.insert(FRead.end(), Chunk, Chunk + In.gcount());
        }
        if (In.bad())
            throw std::runtime_error("read error");
    }
    ~TFileBytes()
    {
#ifndef _WIN32
        if (FMapped.data())
            munmap(const_cast<std::uint8_t *>(FMapped.data()), FMapped.size());
#endif
    }
    TFileBytes(const TFileBytes &) = delete;
    TFileBytes &operator=(const TFileBytes &) = delete;

    std::span<const std::uint8_t> Bytes() const { return FMapped.data() ? FMapped : std::span<const std::uint8_t>(FRead); }

private:
    // A bound for what must be read into memory, larger than any program
    // this tool is meant for (a PE image cannot pass 4 GiB), so that a
    // mistaken argument cannot fill the memory.
    static constexpr std::size_t MaxReadSize = std::size_t(1) << 30;

    std::span<const std::uint8_t> FMapped;
    std::vector<std::uint8_t> FRead;
};

} // namespace

int main(int Argc, char **Argv)
{
    if (Argc != 2) {
        std::cerr << "usage: versioninfo-dump FILE\n";
        return 2;
    }
    const std::string Path = Argv[1];
    try {
        const TFileBytes File(Path);
        const TFoundVersion Found = FindVersionBlock(File.Bytes());
        TVersionResource R;
        try {
            R.Parse(Found.Block);
        } catch (const EVersionParseError &E) {
            if (Found.Kind == TProgramFileKind::Block)
                throw;
            throw std::runtime_error(std::string(KindName(Found.Kind)) + " file's version resource: " + E.what());
        }
        std::cout << VersionJson(R) << '\n';
    } catch (const std::exception &E) {
        std::cerr << "versioninfo-dump: " << Path << ": " << E.what() << '\n';
        return 1;
    }
    return 0;
}
