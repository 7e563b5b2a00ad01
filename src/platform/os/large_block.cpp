#include "platform/os/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// Under the leak checker, a block is a root region: what lives in it (a node
// holding its children, say) keeps what it points to reachable, as memory from
// the heap would.
#if defined(__SANITIZE_ADDRESS__)
#define QUILL_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define QUILL_LEAK_CHECKED 1
#endif
#endif
#ifdef QUILL_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace os {
namespace {

std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// Whole pages; a huge block too: past its last whole huge page, the kernel backs
// it with small pages, and a file's last megabyte or so is not taken twice over.
std::size_t LargeBlock::mappedSize(std::size_t bytes) { return roundUp(bytes, pageSize()); }

LargeBlock LargeBlock::adopt(std::byte* data, std::size_t bytes) noexcept {
  LargeBlock block;
  block.data_ = data;
  block.size_ = data ? mappedSize(bytes) : 0;
  return block;
}

LargeBlock::LargeBlock(std::size_t bytes, std::size_t hugeFrom) {
  const bool huge = bytes >= std::max(hugeFrom, kHugePage);
  map(bytes, huge ? kHugePage : pageSize(), huge);
}

LargeBlock LargeBlock::aligned(std::size_t bytes, std::size_t alignment) {
  LargeBlock block;
  const bool huge = bytes >= kHugeFrom;
  block.map(bytes, std::max({alignment, pageSize(), huge ? kHugePage : 0}), huge);
  return block;
}

void LargeBlock::map(std::size_t bytes, std::size_t alignment, bool huge) {
  if (bytes == 0) return;
  const std::size_t size = mappedSize(bytes);
  // An aligned block is mapped with room to spare, and the spare cut off both ends.
  const std::size_t spare = alignment > pageSize() ? alignment : 0;
  void* at = ::mmap(nullptr, size + spare, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  auto* first = static_cast<std::byte*>(at);
  if (spare) {
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    auto* aligned = first + (roundUp(address, alignment) - address);
    if (aligned != first) ::munmap(first, static_cast<std::size_t>(aligned - first));
    if (const std::size_t tail = spare - static_cast<std::size_t>(aligned - first)) ::munmap(aligned + size, tail);
    first = aligned;
  }
  // Only advice: without huge pages the block works all the same.
  if (huge) (void)::madvise(first, size, MADV_HUGEPAGE);
  data_ = first;
  size_ = size;
#ifdef QUILL_LEAK_CHECKED
  __lsan_register_root_region(data_, size_);
#endif
}

std::size_t nextBlockSize(std::size_t last, std::size_t need) {
  constexpr std::size_t kFirst = std::size_t{64} << 10;
  constexpr std::size_t kLargest = std::size_t{8} << 20;
  const std::size_t doubled = last == 0 ? kFirst : std::min(kLargest, std::max(kFirst, 2 * last));
  return std::max(doubled, need);
}

ByteBlock ByteBlock::copyOf(std::string_view text) {
  LargeBlock block(text.size());
  if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
  return {std::move(block), text.size()};
}

namespace {

class MappedMemory final : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (alignment > pageSize()) throw std::bad_alloc();  // a mapping is aligned to its page only
    return LargeBlock(std::max<std::size_t>(bytes, 1)).leak();
  }
  void do_deallocate(void* p, std::size_t bytes, std::size_t /*alignment*/) noexcept override {
    (void)LargeBlock::adopt(static_cast<std::byte*>(p), std::max<std::size_t>(bytes, 1));  // unmapped here
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return dynamic_cast<const MappedMemory*>(&other) != nullptr;
  }
};

}  // namespace

std::pmr::memory_resource* mappedMemory() noexcept {
  static MappedMemory memory;  // holds nothing: every allocation is a mapping of its own
  return &memory;
}

void LargeBlock::release() noexcept {
#ifdef QUILL_LEAK_CHECKED
  if (data_) __lsan_unregister_root_region(data_, size_);
#endif
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace os
