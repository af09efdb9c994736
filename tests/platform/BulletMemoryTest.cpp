// Tests of Bullet's recycling block allocator: reuse, alignment, large blocks, blocks from before
// it was installed, and a bouncing rally that takes nothing from the system once warmed up.
#include "platform/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace engine::test {
namespace {

bool alignedTo(const void* p, std::size_t alignment) {
  return reinterpret_cast<uintptr_t>(p) % alignment == 0;
}

TEST(BulletMemory, FreedSmallBlocksOfMixedSizesAreHandedOutAgainZeroed) {
  BulletMemory::install();
  const std::vector<std::size_t> sizes = {1, 16, 17, 56, 100, 255, 256, 300, 512};
  std::vector<void*> first;
  for (std::size_t size : sizes) {
    void* p = btAlignedAlloc(size, 16);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xa5, size);
    first.push_back(p);
  }
  const BulletMemory::Stats taken = BulletMemory::stats();
  for (void* p : first) btAlignedFree(p);
  EXPECT_EQ(BulletMemory::stats().held, taken.held + sizes.size());

  std::vector<void*> second;
  for (std::size_t size : sizes) {
    void* p = btAlignedAlloc(size, 16);
    EXPECT_TRUE(alignedTo(p, BulletMemory::kAlignment)) << size;
    EXPECT_TRUE(std::all_of(static_cast<char*>(p), static_cast<char*>(p) + size, [](char c) {
      return c == 0;
    })) << size;
    second.push_back(p);
  }
  const BulletMemory::Stats again = BulletMemory::stats();
  EXPECT_EQ(again.systemBlocks, taken.systemBlocks);
  EXPECT_EQ(again.held, taken.held);
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, first);
  for (void* p : second) btAlignedFree(p);
}

TEST(BulletMemory, LargeOrOverAlignedBlocksGoToTheSystemEachTime) {
  BulletMemory::install();
  struct Case {
    std::size_t size;
    int alignment;
  };
  for (const Case& c : {Case{513, 16}, Case{100000, 16}, Case{64, 64}, Case{1000, 128}}) {
    SCOPED_TRACE(::testing::Message() << c.size << " bytes aligned to " << c.alignment);
    for (int round = 0; round < 2; ++round) {
      const BulletMemory::Stats before = BulletMemory::stats();
      void* p = btAlignedAlloc(c.size, c.alignment);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(alignedTo(p, static_cast<std::size_t>(c.alignment)));
      std::memset(p, 0x5a, c.size);  // the whole block is the caller's
      const BulletMemory::Stats during = BulletMemory::stats();
      EXPECT_EQ(during.systemBlocks, before.systemBlocks + 1);
      EXPECT_EQ(during.largeBlocks, before.largeBlocks + 1);
      btAlignedFree(p);
      EXPECT_EQ(BulletMemory::stats().held, before.held);  // not kept
    }
  }
}

// Needs a process where nothing has installed the allocator yet: the threadsafe style runs the
// test alone in a fresh one. A wrong free aborts (or AddressSanitizer reports) there.
TEST(BulletMemoryDeathTest, FreesABlockBulletTookBeforeItWasInstalled) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (BulletMemory::installed()) std::exit(2);
        void* early = btAlignedAlloc(40, 16);
        std::memset(early, 0x5a, 40);
        BulletMemory::install();
        const BulletMemory::Stats before = BulletMemory::stats();
        btAlignedFree(early);
        const BulletMemory::Stats after = BulletMemory::stats();
        void* later = btAlignedAlloc(40, 16);
        btAlignedFree(later);
        const bool right = after.foreignFrees == before.foreignFrees + 1 &&
                           after.held == before.held && BulletMemory::stats().held == 1;
        std::exit(right ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

constexpr float kStep = 0.02f;

// Falls under gravity and is kicked up again by every contact, as the game's ball is.
class Bouncer : public Component {
 public:
  void fixedUpdate() override {
    gameObject().getComponent<Rigidbody>()->addAcceleration({0, -9.3f, 0});
  }
  void onCollisionEnter(const Collision&) override {
    gameObject().getComponent<Rigidbody>()->setVelocity(kick_);
    kick_.x = -kick_.x;
    ++bounces;
  }
  int bounces = 0;

 private:
  Vec3 kick_{0.3f, 3.2f, 0};
};

// Moves its object a little every few steps and leaves it still in between, as a paddle that
// follows a finger or a tween does.
class Shuffler : public Component {
 public:
  void fixedUpdate() override {
    if (++steps_ % 4) return;
    transform().setPosition(transform().position() + Vec3{side_, 0, 0});
    side_ = -side_;
  }

 private:
  int steps_ = 0;
  float side_ = 0.05f;
};

TEST(BulletMemory, ABouncingRallyTakesNoSystemBlockOnceWarmedUp) {
  Engine engine;
  ASSERT_TRUE(BulletMemory::installed());
  GameObject& table = engine.world().createObject("Table");
  table.transform().setPosition({0, 1.225f, 0.575f});
  table.addComponent<BoxCollider>().setSize({1.7f, 0.05f, 2.15f});
  GameObject& ball = engine.world().createObject("Ball");
  ball.transform().setPosition({0, 1.6f, 0.5f});
  ball.addComponent<SphereCollider>().setRadius(0.03f);
  ball.addComponent<Rigidbody>().setContinuousCollision(true);
  const Bouncer& bouncer = ball.addComponent<Bouncer>();
  // Two paddles that start and stop in the same steps: their broadphase proxies move between
  // Bullet's tree of still and of moving ones together, which took a new tree node each time.
  for (const float z : {-0.74f, 2.0f}) {
    GameObject& paddle = engine.world().createObject("Paddle");
    paddle.transform().setPosition({0, 1.55f, z});
    paddle.addComponent<BoxCollider>().setSize({0.4f, 0.5f, 0.3f});
    paddle.addComponent<Rigidbody>().setKinematic(true);
    paddle.addComponent<Shuffler>();
  }
  for (int i = 0; i < 100; ++i) engine.frame(kStep);
  const uint64_t warm = BulletMemory::stats().systemBlocks;
  for (int i = 0; i < 3000; ++i) engine.frame(kStep);
  EXPECT_EQ(BulletMemory::stats().systemBlocks, warm);
  EXPECT_GT(bouncer.bounces, 50);  // on the table all along
}

}  // namespace
}  // namespace engine::test
