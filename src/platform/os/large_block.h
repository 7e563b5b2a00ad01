// Memory of its own mapping for large, long-lived data (a drawing's bytes, its
// tags and nodes). Blocks of 8 MiB and more are aligned so that the kernel may
// back them with huge pages of 2 MiB: a drawing of many megabytes is then touched
// with a fault per 2 MiB instead of one per page. Smaller blocks, and a large
// block's part past its last whole huge page, keep small pages, as a huge page is
// taken whole however little of it is used.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <utility>

namespace os {

class LargeBlock {
 public:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  static constexpr std::size_t kHugeFrom = std::size_t{8} << 20;

  LargeBlock() = default;
  // At least `bytes` (rounded up to whole pages), zero-filled as fresh pages are.
  // Throws std::bad_alloc when the system has no room. From `hugeFrom` bytes on,
  // it is aligned for huge pages: a block written whole at once (a file's bytes)
  // gains from them from one huge page on.
  explicit LargeBlock(std::size_t bytes, std::size_t hugeFrom = kHugeFrom);
  // The same, its address a multiple of `alignment` (a power of two up to a huge page).
  static LargeBlock aligned(std::size_t bytes, std::size_t alignment);
  ~LargeBlock() { release(); }
  LargeBlock(LargeBlock&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  LargeBlock& operator=(LargeBlock&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  std::byte* data() const { return data_; }
  std::size_t size() const { return size_; }  // what may be used, from data()

  // Gives the mapping up, to be taken back by `adopt` with the size it was made for.
  std::byte* leak() noexcept {
    size_ = 0;
    return std::exchange(data_, nullptr);
  }
  static LargeBlock adopt(std::byte* data, std::size_t bytes) noexcept;

 private:
  static std::size_t mappedSize(std::size_t bytes);
  void map(std::size_t bytes, std::size_t alignment, bool huge);
  void release() noexcept;

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

// Memory for large containers that are gone before the run is (a read's records,
// a load's map of handles): each allocation a mapping of its own, given back to
// the system once freed. The heap would keep what they freed for the rest of the
// run, and it would count towards the run's peak.
std::pmr::memory_resource* mappedMemory() noexcept;

// The size of the next block of a store that grows by blocks: twice the last
// (from 64 KiB up to 8 MiB, so that a small drawing takes little and a large one
// few blocks), and at least `need`.
std::size_t nextBlockSize(std::size_t last, std::size_t need);

// Bytes kept in a large block: a file read whole, or a copy of a text.
class ByteBlock {
 public:
  ByteBlock() = default;
  ByteBlock(LargeBlock block, std::size_t size) : block_(std::move(block)), size_(size) {}
  static ByteBlock copyOf(std::string_view text);

  std::string_view view() const { return {reinterpret_cast<const char*>(block_.data()), size_}; }

 private:
  LargeBlock block_;
  std::size_t size_ = 0;
};

}  // namespace os
