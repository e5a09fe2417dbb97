/*
 * Measures on the live process heap what app::limitHeapRetention does to glibc's malloc: a large
 * block goes back to the system when freed, small ones stay for reuse, and threads share few
 * arenas. Each test sets the limits first and then compares the allocator's own figures before and
 * after. Settings and arenas belong to the whole process, so they carry over from one test to the
 * next. Under a sanitizer's allocator the tests skip themselves.
 */
#include "app/HeapSettings.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define BRICKVALE_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(BRICKVALE_OWN_ALLOCATOR)
constexpr bool kGlibcHeap = false;  // a sanitizer brings its own allocator
#else
constexpr bool kGlibcHeap = true;
#endif

int arenaCount() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    malloc_info(0, out);
    std::fclose(out);
    // The stream sets text and size only when flushed or closed, so the copy must follow fclose;
    // the buffer is then the caller's to free.
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    for (auto at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1)) {
        ++count;
    }
    return count;
}

TEST(HeapSettingsTest, APictureSizedBlockFreedTwiceOnAThreadIsHandedBackEachTime) {
    if (!kGlibcHeap) {
        GTEST_SKIP() << "not glibc's allocator";
    }
    app::limitHeapRetention();
    constexpr size_t kPicture = 1 << 20;
    std::thread decoder([] {
        // glibc's own rule would raise its threshold on the first free and keep the second block.
        for (int round = 0; round < 2; ++round) {
            const size_t before = mallinfo2().hblkhd;
            void* pixels = std::malloc(kPicture);
            ASSERT_NE(pixels, nullptr);
            // hblkhd counts bytes in blocks mapped on their own: it rises by at least 1 MB, page
            // rounding included, and must fall back exactly.
            EXPECT_GE(mallinfo2().hblkhd, before + kPicture) << "round " << round;
            std::free(pixels);
            EXPECT_EQ(mallinfo2().hblkhd, before) << "round " << round;
        }
    });
    decoder.join();
}

TEST(HeapSettingsTest, BlocksFreedAtTheHeapsTopInAFrameStayForTheNext) {
    if (!kGlibcHeap) {
        GTEST_SKIP() << "not glibc's allocator";
    }
    app::limitHeapRetention();
    malloc_trim(0);
    // Half a megabyte in 64 KB blocks, as the rasterizer takes for a frame.
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(std::malloc(64 * 1024));
        ASSERT_NE(blocks.back(), nullptr);
    }
    const size_t held = mallinfo2().arena;
    // Freeing last to first lets each block join the free space at the heap's top, where trimming
    // would take it.
    for (auto at = blocks.rbegin(); at != blocks.rend(); ++at) {
        std::free(*at);
    }
    EXPECT_EQ(mallinfo2().arena, held) << "handed back, to be faulted in again next frame";
}

TEST(HeapSettingsTest, ManyThreadsShareTwoArenas) {
    if (!kGlibcHeap) {
        GTEST_SKIP() << "not glibc's allocator";
    }
    app::limitHeapRetention();
    const int before = arenaCount();
    // All of them allocate while the others live, as the renderer's threads do.
    constexpr int kThreads = 8;
    std::mutex mutex;
    std::condition_variable allocated;
    int holding = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        workers.emplace_back([&] {
            void* small = std::malloc(64);
            std::unique_lock<std::mutex> lock(mutex);
            ++holding;
            allocated.notify_all();
            // Each thread stays alive until all eight have allocated; otherwise a finished
            // thread's arena could be reused and the count would stay low without any limit.
            allocated.wait(lock, [&] { return holding == kThreads; });
            std::free(small);
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    // Arenas outlive their threads, so a count already above two is accepted but must not grow.
    EXPECT_LE(arenaCount(), std::max(before, 2));
}

}  // namespace
