#include "core/database/documentmemory.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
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

constexpr size_t Page = 4096;
// A piece of the block that one thread faults in at a time.
constexpr size_t Piece = size_t(1) << 20;
// Below this the few hundred page faults cost less than starting threads.
constexpr size_t SmallestFile = size_t(1) << 20;
// The bytes themselves and the nodes of a database file take about four times
// its size: that much is faulted in ahead. More is mapped, which costs nothing.
constexpr size_t ExpectedPerFileByte = 4;
constexpr size_t MappedPerFileByte = 5;
constexpr size_t Alignment = 16;
constexpr int MostFaultingThreads = 3;
// How far ahead of the document's use pages are faulted in: a part of the
// file's size, so that little is faulted in for nothing at the end.
constexpr size_t LeadPerFileByte = 4;  // a quarter
constexpr size_t LongestLead = size_t(64) << 20;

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
#if defined(__linux__) && defined(MADV_POPULATE_WRITE) && !defined(QUENDRA_ALLOCATOR_ONLY)
    if (fileBytes >= SmallestFile) {
        m_blockSize = roundUp(fileBytes * MappedPerFileByte, Piece);
        m_expectedBytes = fileBytes * ExpectedPerFileByte;
        m_lead = std::clamp(fileBytes / LeadPerFileByte, Piece, LongestLead);
    }
#else
    (void)fileBytes;
#endif
}

DocumentMemory::~DocumentMemory()
{
    settle();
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
    void *mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    {
        const std::lock_guard lock(blocksMutex);
        const auto address = reinterpret_cast<std::uintptr_t>(mapping);
        blockRanges.emplace_back(address, address + size);
        blockCount.store(blockRanges.size(), std::memory_order_release);
    }
    char *begin = static_cast<char *>(mapping);
    m_blocks.push_back({mapping, size, begin, begin, begin + size});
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
        if (!addBlock(std::max(m_blockSize, roundUp(size, Piece))))
            return nullptr;
    }
    Block &block = m_blocks.back();
    void *room = block.next;
    block.next += size;
    if (m_blocks.size() == 1)
        m_used.store(size_t(block.next - block.begin), std::memory_order_relaxed);
    return room;
}

// Faults in the first block a piece at a time, from its start, as far as the
// document is expected to reach: the parser fills it from its start too. The
// system fills the pages without changing what they hold, so a page the
// parser already writes to is left as it is.
void DocumentMemory::faultAhead()
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (m_blockSize == 0 || !m_faulting.empty() || (m_blocks.empty() && !addBlock(m_blockSize)))
        return;
    const int threads = UsableThreads(MostFaultingThreads + 1) - 1;  // beside the parser's
    const Block block = m_blocks.front();
    const size_t pieces = std::min(m_expectedBytes, size_t(block.end - block.begin)) / Piece;
    m_stop = false;
    m_nextPiece = 0;
    const auto work = [this, block, pieces] {
        while (!m_stop.load(std::memory_order_relaxed)) {
            size_t piece = m_nextPiece.load();
            if (piece >= pieces)
                return;
            // Never far ahead of what the document takes: a file that turns
            // out damaged, or of another shape, takes no more memory than before.
            if (piece * Piece > m_used.load(std::memory_order_relaxed) + m_lead) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            if (!m_nextPiece.compare_exchange_weak(piece, piece + 1))
                continue;
            if (madvise(block.begin + piece * Piece, Piece, MADV_POPULATE_WRITE) != 0)
                return;  // an older system: the parser's own faults do it
        }
    };
    // With fewer threads, the pages they would have faulted in fault as they are used.
    m_faulting.start(threads, work);
#endif
}

void DocumentMemory::settle()
{
    if (m_faulting.empty())
        return;
    m_stop = true;
    m_faulting.join();
#if defined(__linux__)
    // What was faulted in beyond the document's use goes back.
    const Block &block = m_blocks.front();
    char *used = block.begin + roundUp(size_t(block.next - block.begin), Page);
    char *faulted = block.begin + std::min(m_nextPiece.load(), size_t(block.end - block.begin) / Piece) * Piece;
    if (m_blocks.size() == 1 && faulted > used)
        madvise(used, size_t(faulted - used), MADV_DONTNEED);
#endif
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
