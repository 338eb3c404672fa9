// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Platform::ProgramCode
{

namespace
{

struct Outcome
{
    bool seen = false;
    bool refused = false;
};

int giveBackSegments(dl_phdr_info* info, size_t, void* data)
{
    // The program itself is the first object and the only one without a name.
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        return 0;
    auto& outcome = *static_cast<Outcome*>(data);
    outcome.seen = true;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        // A writable segment holds data and the relocated tables, whose pages exist nowhere else.
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
            continue;
        const std::uintptr_t start = (info->dlpi_addr + segment.p_vaddr) & ~(page - 1);
        const std::uintptr_t end = (info->dlpi_addr + segment.p_vaddr + segment.p_memsz + page - 1) & ~(page - 1);
        // Dropping clean pages of a private file mapping only unmaps them: the next touch maps the file's again.
        if (end > start && ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED) != 0)
            outcome.refused = true;
    }
    return 1;
}

/// A debugger's breakpoints live in private copies of code pages, which dropping the pages would undo unseen.
bool isTraced()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (!status)
        return false;
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            traced = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

} // namespace

bool giveBack()
{
    if (isTraced())
        return false;
    Outcome outcome;
    ::dl_iterate_phdr(giveBackSegments, &outcome);
    return outcome.seen && !outcome.refused;
}

} // namespace Platform::ProgramCode
