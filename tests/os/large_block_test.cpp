#include "platform/os/large_block.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <utility>
#include <vector>

namespace {

using os::ByteBlock;
using os::LargeBlock;
using os::nextBlockSize;

const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

TEST(LargeBlock, IsZeroedWholePagesAndHugeBlocksAreAlignedToHugePages) {
  const LargeBlock none(0);
  EXPECT_EQ(none.data(), nullptr);

  const LargeBlock small(100);
  ASSERT_NE(small.data(), nullptr);
  EXPECT_GE(small.size(), 100u);
  EXPECT_EQ(small.size() % kPage, 0u);
  for (std::size_t i = 0; i < small.size(); ++i) ASSERT_EQ(small.data()[i], std::byte{0});

  const LargeBlock smallPages(LargeBlock::kHugePage + 1);
  EXPECT_EQ(smallPages.size() % kPage, 0u);
  EXPECT_LT(smallPages.size(), 2 * LargeBlock::kHugePage);

  // Whole pages only: its tail short of a huge page is not rounded up to one.
  const LargeBlock huge(LargeBlock::kHugeFrom + 1);
  EXPECT_EQ(huge.size(), LargeBlock::kHugeFrom + kPage);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(huge.data()) % LargeBlock::kHugePage, 0u);
  huge.data()[huge.size() - 1] = std::byte{7};  // the whole size is usable

  // A block to be filled at once takes huge pages from one huge page on.
  const LargeBlock filled(LargeBlock::kHugePage + 1, LargeBlock::kHugePage);
  EXPECT_EQ(filled.size(), LargeBlock::kHugePage + kPage);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(filled.data()) % LargeBlock::kHugePage, 0u);

  // Aligned as asked, and as a huge block is from its size on; whole pages still.
  for (const auto& [bytes, alignment] : {std::pair{std::size_t{100}, std::size_t{64} << 10},
                                         {std::size_t{256} << 10, std::size_t{64} << 10},
                                         {std::size_t{1}, LargeBlock::kHugePage},
                                         {LargeBlock::kHugeFrom, std::size_t{64} << 10}}) {
    std::vector<LargeBlock> blocks;  // several, for mappings that happen to fall aligned
    blocks.reserve(4);
    for (int i = 0; i < 4; ++i) blocks.push_back(LargeBlock::aligned(bytes, alignment));
    for (const LargeBlock& b : blocks) {
      const std::size_t expected = bytes >= LargeBlock::kHugeFrom ? LargeBlock::kHugePage : alignment;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % expected, 0u) << bytes << " " << alignment;
      EXPECT_EQ(b.size(), (bytes + kPage - 1) / kPage * kPage);
      b.data()[b.size() - 1] = std::byte{7};
    }
  }
}

TEST(LargeBlock, MovingHandsTheMemoryOver) {
  LargeBlock a(10);
  std::byte* at = a.data();
  LargeBlock b(std::move(a));
  EXPECT_EQ(b.data(), at);
  // A moved-from block is empty: that is what the check reads.
  EXPECT_EQ(a.data(), nullptr);  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move)
  LargeBlock c(10);
  c = std::move(b);
  EXPECT_EQ(c.data(), at);
}

TEST(LargeBlock, StoresGrowByDoublingFrom64KiBTo8MiBAndAlwaysFitWhatIsNeeded) {
  struct Case {
    std::size_t last, need, expected;
  };
  const Case cases[] = {
      {0, 10, 64 << 10},           {64 << 10, 0, 128 << 10},  {4 << 20, 0, 8 << 20},
      {8 << 20, 0, 8 << 20},       {0, 20 << 20, 20 << 20},   {8 << 20, 9 << 20, 9 << 20},
      {20 << 20, 0, 8 << 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nextBlockSize(c.last, c.need), c.expected) << c.last << " " << c.need;
}

// Whether every page of [at, at + size) is mapped: mincore fails on any that is not.
bool mapped(std::byte* at, std::size_t size) {
  const auto page = reinterpret_cast<std::uintptr_t>(at) % kPage;
  std::vector<unsigned char> pages((page + size + kPage - 1) / kPage);
  return ::mincore(at - page, page + size, pages.data()) == 0 || errno != ENOMEM;
}

TEST(MappedMemory, EachAllocationIsAMappingOfItsOwnUnmappedWhenFreed) {
  std::pmr::memory_resource* memory = os::mappedMemory();
  EXPECT_TRUE(memory->is_equal(*os::mappedMemory()));
  EXPECT_FALSE(memory->is_equal(*std::pmr::new_delete_resource()));
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, LargeBlock::kHugeFrom + 1}) {
    auto* at = static_cast<std::byte*>(memory->allocate(size, alignof(std::max_align_t)));
    ASSERT_NE(at, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % kPage, 0u) << size;
    const std::size_t used = std::max<std::size_t>(size, 1);
    at[used - 1] = std::byte{1};
    EXPECT_TRUE(mapped(at, used)) << size;
    memory->deallocate(at, size, alignof(std::max_align_t));
    EXPECT_FALSE(mapped(at, 1)) << size;
    EXPECT_FALSE(mapped(at + used - 1, 1)) << size;
  }
}

TEST(ByteBlock, KeepsACopyOfTheText) {
  std::string text = "0\nSECTION\n";
  const ByteBlock copy = ByteBlock::copyOf(text);
  text[0] = 'X';
  EXPECT_EQ(copy.view(), "0\nSECTION\n");
  EXPECT_EQ(ByteBlock::copyOf("").view(), "");
}

}  // namespace
