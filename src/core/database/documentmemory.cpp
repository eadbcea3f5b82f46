#include "core/database/documentmemory.h"

#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QUENDRA_ALLOCATOR_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDRA_ALLOCATOR_ONLY 1
#endif
#endif

namespace quendra {

namespace {

constexpr size_t HugePage = size_t(2) << 20;
// Below this the few hundred page faults cost less than a huge page's clearing.
constexpr size_t SmallestFile = size_t(1) << 20;
// The bytes themselves and the nodes of a database file take about four times
// its size; more is mapped than is touched, which costs nothing.
constexpr size_t BytesPerFileByte = 5;
constexpr size_t Alignment = 16;

size_t roundUp(size_t size, size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

thread_local DocumentMemory *current = nullptr;

// Where the blocks of every memory lie, so that a free of the parser's finds
// out whether the pointer is one of theirs (given back with its block) or the
// allocator's.
std::mutex blocksMutex;
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> blockRanges;
std::atomic<size_t> blockCount{0};

bool inBlock(void *pointer)
{
    if (blockCount.load(std::memory_order_acquire) == 0)
        return false;
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    const std::lock_guard lock(blocksMutex);
    return std::any_of(blockRanges.begin(), blockRanges.end(),
                       [address](const auto &range) { return address >= range.first && address < range.second; });
}

void *allocate(size_t size)
{
    if (current) {
        if (void *room = current->take(size))
            return room;
    }
    return std::malloc(size);
}

void deallocate(void *pointer)
{
    if (pointer && !inBlock(pointer))
        std::free(pointer);
}

}  // namespace

DocumentMemory::DocumentMemory(size_t fileBytes)
{
    install();
#if defined(__linux__) && !defined(QUENDRA_ALLOCATOR_ONLY)
    if (fileBytes >= SmallestFile)
        m_blockSize = roundUp(fileBytes * BytesPerFileByte, HugePage);
#else
    (void)fileBytes;
#endif
}

DocumentMemory::~DocumentMemory()
{
#if defined(__linux__)
    if (m_blocks.empty())
        return;
    {
        const std::lock_guard lock(blocksMutex);
        for (const Block &block : m_blocks) {
            const auto begin = reinterpret_cast<std::uintptr_t>(block.mapping);
            std::erase(blockRanges, std::pair{begin, begin + block.mappedSize});
        }
        blockCount.store(blockRanges.size(), std::memory_order_release);
    }
    for (const Block &block : m_blocks)
        munmap(block.mapping, block.mappedSize);
#endif
}

bool DocumentMemory::addBlock(size_t size)
{
#if defined(__linux__)
    // One huge page more, so that the block can start on a huge page's boundary.
    const size_t mappedSize = size + HugePage;
    void *mapping = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    char *begin = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(mapping), HugePage));
#if defined(MADV_HUGEPAGE)
    madvise(begin, size, MADV_HUGEPAGE);  // a hint: without huge pages the block works all the same
#endif
    {
        const std::lock_guard lock(blocksMutex);
        const auto address = reinterpret_cast<std::uintptr_t>(mapping);
        blockRanges.emplace_back(address, address + mappedSize);
        blockCount.store(blockRanges.size(), std::memory_order_release);
    }
    m_blocks.push_back({mapping, mappedSize, begin, begin + size});
    return true;
#else
    (void)size;
    return false;
#endif
}

void *DocumentMemory::take(size_t size)
{
    if (m_blockSize == 0 || size == 0)
        return nullptr;
    size = roundUp(size, Alignment);
    if (m_blocks.empty() || size_t(m_blocks.back().end - m_blocks.back().next) < size) {
        // A piece larger than a block (a very long text) gets a block of its own.
        if (!addBlock(std::max(m_blockSize, roundUp(size, HugePage))))
            return nullptr;
    }
    Block &block = m_blocks.back();
    void *room = block.next;
    block.next += size;
    return room;
}

DocumentMemory::Allocating::Allocating(DocumentMemory &memory)
    : m_previous(current)
{
    current = &memory;
}

DocumentMemory::Allocating::~Allocating()
{
    current = m_previous;
}

void DocumentMemory::install()
{
    static const bool installed = [] {
        pugi::set_memory_management_functions(allocate, deallocate);
        return true;
    }();
    (void)installed;
}

}  // namespace quendra
