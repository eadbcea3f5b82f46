#pragma once

#include "core/work/threads.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace quendra {

// The memory of one loaded document: the parsed bytes and the parser's nodes
// in a few large blocks. Taken page by page, a database of some megabytes
// costs tens of thousands of page faults, the larger part of its load; here
// other threads fault the pages of the block in ahead of the parser, which
// then finds them ready. The blocks go back all at once with the memory,
// after the document; whatever the document frees before that stays unused
// until then. Small documents use the allocator as before.
class DocumentMemory {
public:
    // Ready for a document read from fileBytes bytes; 0 for none.
    explicit DocumentMemory(size_t fileBytes = 0);
    ~DocumentMemory();
    DocumentMemory(const DocumentMemory &) = delete;
    DocumentMemory &operator=(const DocumentMemory &) = delete;

    // While it lives, the parser's allocations on this thread come from memory.
    class Allocating {
    public:
        explicit Allocating(DocumentMemory &memory);
        ~Allocating();
        Allocating(const Allocating &) = delete;
        Allocating &operator=(const Allocating &) = delete;

    private:
        DocumentMemory *m_previous;
    };

    // Other threads start faulting in the pages the document is likely to
    // take, ahead of its parse; settle stops them once it is parsed, and the
    // pages faulted in beyond those used go back.
    void faultAhead();
    void settle();

    // Room of size bytes, or nullptr when the allocator is to give it.
    void *take(size_t size);

private:
    struct Block {
        void *mapping;
        size_t mappedSize;
        char *begin;
        char *next;  // the first free byte
        char *end;
    };

    // Makes the parser allocate through memories; done by the first one,
    // before the first document.
    static void install();
    bool addBlock(size_t size);

    size_t m_blockSize = 0;      // 0: small enough for the allocator
    size_t m_expectedBytes = 0;  // what the document is likely to take
    size_t m_lead = 0;           // how far ahead of its use pages are faulted in
    std::vector<Block> m_blocks;
    ThreadGroup m_faulting;
    std::atomic<size_t> m_nextPiece{0};
    std::atomic<size_t> m_used{0};  // bytes of the first block taken
    std::atomic<bool> m_stop{false};
};

}  // namespace quendra
