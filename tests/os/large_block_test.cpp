#include "platform/os/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using os::ByteBlock;
using os::LargeBlock;
using os::nextBlockSize;

TEST(LargeBlock, IsZeroedWholePagesAndHugeBlocksAreAlignedToHugePages) {
  const LargeBlock none(0);
  EXPECT_EQ(none.data(), nullptr);

  const LargeBlock small(100);
  ASSERT_NE(small.data(), nullptr);
  EXPECT_GE(small.size(), 100u);
  EXPECT_EQ(small.size() % 4096, 0u);
  for (std::size_t i = 0; i < small.size(); ++i) ASSERT_EQ(small.data()[i], std::byte{0});

  const LargeBlock smallPages(LargeBlock::kHugePage + 1);
  EXPECT_EQ(smallPages.size() % 4096, 0u);
  EXPECT_LT(smallPages.size(), 2 * LargeBlock::kHugePage);

  const LargeBlock huge(LargeBlock::kHugeFrom + 1);
  EXPECT_EQ(huge.size(), LargeBlock::kHugeFrom + LargeBlock::kHugePage);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(huge.data()) % LargeBlock::kHugePage, 0u);
  huge.data()[huge.size() - 1] = std::byte{7};  // the whole size is usable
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

TEST(ByteBlock, KeepsACopyOfTheText) {
  std::string text = "0\nSECTION\n";
  const ByteBlock copy = ByteBlock::copyOf(text);
  text[0] = 'X';
  EXPECT_EQ(copy.view(), "0\nSECTION\n");
  EXPECT_EQ(ByteBlock::copyOf("").view(), "");
}

}  // namespace
