// The first frame's pictures kept on disk between runs: found again only whole, only by the build
// that made them.
#include "engine/render/saved_pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using engine::SavedPictures;
namespace fs = std::filesystem;

// Each pixel gets a different value, so lost, shifted or swapped pixels show up in a comparison.
// The two cores are rows 0 to 1 with columns 1 to 4 and row 2 with columns 0 to 5; they fit the
// default 5x3 and also the larger size used for pruning.
SavedPictures::Picture Sample(int w = 5, int h = 3, bool opaque = false) {
    SavedPictures::Picture p;
    p.w = w;
    p.h = h;
    p.opaque = opaque;
    for (int i = 0; i < w * h; ++i) p.argb.push_back(0x80000000u + static_cast<uint32_t>(i) * 0x010203u);
    p.cores = {{0, 2, 1, 4}, {2, 1, 0, 5}};
    return p;
}

// The core counts are compared before the loop, which indexes both lists with the same i.
bool Same(const SavedPictures::Picture& a, const SavedPictures::Picture& b) {
    if (a.w != b.w || a.h != b.h || a.opaque != b.opaque || a.argb != b.argb) return false;
    if (a.cores.size() != b.cores.size()) return false;
    for (size_t i = 0; i < a.cores.size(); ++i) {
        const auto &x = a.cores[i], &y = b.cores[i];
        if (x.y != y.y || x.h != y.h || x.x0 != y.x0 || x.x1 != y.x1) return false;
    }
    return true;
}

// A file that cannot be opened gives an empty string, which is why a caller that needs real
// content checks for that first.
std::string Bytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes can be read back on the next line. It does not create missing folders.
void Put(const fs::path& f, const std::string& bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(SavedPicturesTest, APictureComesBackAsItWasKeptAndOnlyForItsOwnNameSizeAndVariant) {
    testing_support::TempDir dir;
    const SavedPictures saved(dir.path(), "build-a");
    const auto p = Sample();
    // Save takes the size from the picture, while Load has to be told which size it wants.
    saved.Save("title art", 's', p);
    SavedPictures::Picture got;
    ASSERT_TRUE(saved.Load("title art", 5, 3, 's', got));
    EXPECT_TRUE(Same(got, p));
    EXPECT_FALSE(saved.Load("title art", 5, 4, 's', got)) << "another size";
    EXPECT_FALSE(saved.Load("title art", 5, 3, 'a', got)) << "another variant";
    // The names differ only by a space and an underscore, so turning unusual characters into
    // underscores would not be enough to keep them apart.
    EXPECT_FALSE(saved.Load("title_art", 5, 3, 's', got)) << "another name";
    // Any name makes one plain file inside the build's folder.
    EXPECT_EQ(saved.FileFor("../up/%", 1, 1, 's').parent_path(), dir.path() / "build-a");
    EXPECT_EQ(saved.FileFor("../up/%", 1, 1, 's').filename().string().find('/'), std::string::npos);
}

// Every kind of damage is applied to the same good bytes, so each refusal has a single cause.
TEST(SavedPicturesTest, ADamagedOrForeignFileCountsAsAbsent) {
    testing_support::TempDir dir;
    const SavedPictures saved(dir.path(), "b");
    const auto p = Sample();
    saved.Save("pic", 'a', p);
    const fs::path file = saved.FileFor("pic", 5, 3, 'a');
    const std::string good = Bytes(file);
    ASSERT_FALSE(good.empty());
    // The cores' band lies outside the picture, with the file's check made to match it.
    auto outside = p;
    // Five rows starting at row 2 reach row 7 of a picture that has 3. Save writes this file
    // itself, so only a check of the band's range can refuse it.
    outside.cores = {{2, 5, 0, 5}};
    saved.Save("outside", 'a', outside);

    // Flipping one bit in the middle keeps the length, so the size alone cannot give it away; the
    // cut and the extra byte change the length instead.
    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damage = {
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 7); }},
        {"one pixel changed",
         [](std::string b) {
             b[b.size() / 2] ^= 0x10;
             return b;
         }},
        {"a byte more", [](std::string b) { return b + "x"; }},
        {"another format",
         [](std::string b) {
             b[6] = '9';
             return b;
         }},
        {"empty", [](std::string) { return std::string(); }},
    };
    for (const auto& [what, change] : damage) {
        Put(file, change(good));
        // A new picture each time, so that a width of 0 afterwards proves that the failed Load
        // left nothing in it.
        SavedPictures::Picture got;
        EXPECT_FALSE(saved.Load("pic", 5, 3, 'a', got)) << what;
        EXPECT_EQ(got.w, 0) << what << ": nothing handed out";
    }
    SavedPictures::Picture got;
    EXPECT_FALSE(saved.Load("outside", 5, 3, 'a', got)) << "a band outside the picture";
    // With the good bytes back the picture loads again, so the refusals above came from the
    // content and not from the path or the earlier failures.
    Put(file, good);
    EXPECT_TRUE(saved.Load("pic", 5, 3, 'a', got));
}

// The old build's folder is checked only after the new build has saved something, so this does not
// settle whether loading alone would remove it.
TEST(SavedPicturesTest, ANewBuildClearsTheOldOnesPicturesAndNothingIsKeptWithoutAFolderOrABuild) {
    testing_support::TempDir dir;
    const auto p = Sample();
    SavedPictures(dir.path(), "old").Save("pic", 's', p);
    const SavedPictures fresh(dir.path(), "new");
    SavedPictures::Picture got;
    EXPECT_FALSE(fresh.Load("pic", 5, 3, 's', got)) << "another build's picture";
    fresh.Save("pic", 's', p);
    EXPECT_FALSE(fs::exists(dir.path() / "old"));
    EXPECT_TRUE(fresh.Load("pic", 5, 3, 's', got));

    testing_support::TempDir other;
    // One has no folder and the other no build name; either is enough to switch keeping off. Save
    // and Load may still be called and simply do nothing.
    for (const SavedPictures& off : {SavedPictures({}, "b"), SavedPictures(other.path(), "")}) {
        EXPECT_FALSE(off.enabled());
        off.Save("pic", 's', p);
        EXPECT_FALSE(off.Load("pic", 5, 3, 's', got));
    }
    EXPECT_TRUE(fs::is_empty(other.path()));
}

// Pictures of earlier starts (other window sizes) are kept only up to a limit, the least recently
// used going first; what this start read or wrote stays, whatever the limit.
TEST(SavedPicturesTest, PruningDropsTheLeastRecentlyUsedPicturesOfEarlierStartsOnly) {
    testing_support::TempDir dir;
    const auto p = Sample(40, 40);  // 6.4 kB each
    // The numbers are hours since last use, so by age alone the order of removal would be d, b, c,
    // a.
    const std::vector<std::pair<const char*, int>> earlier = {{"a", 1}, {"b", 3}, {"c", 2}, {"d", 4}};
    {
        // A separate instance plays the earlier start. What the later one reads or writes is then
        // its own use, apart from what was already on disk.
        const SavedPictures before(dir.path(), "build");
        for (const auto& [name, hoursAgo] : earlier) {
            before.Save(name, 's', p);
            // The files are written moments apart, so their times are set by hand to give a clear
            // order.
            fs::last_write_time(before.FileFor(name, 40, 40, 's'),
                                fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        }
    }
    const SavedPictures now(dir.path(), "build");
    // All the pictures have the same dimensions and names of one letter, so this size serves as
    // the unit for the limits below.
    const std::uintmax_t one = fs::file_size(now.FileFor("a", 40, 40, 's'));
    SavedPictures::Picture got;
    ASSERT_TRUE(now.Load("d", 40, 40, 's', got)) << "the oldest, but this start uses it";
    now.Save("e", 's', p);
    // Looks for the files directly. Calling Load here would count as use by this start and protect
    // the very pictures that should go.
    auto kept = [&] {
        std::string names;
        for (const char* n : {"a", "b", "c", "d", "e"})
            if (fs::exists(now.FileFor(n, 40, 40, 's'))) names += n;
        return names;
    };

    // Five files against a limit of exactly five: reaching the limit is allowed, only going over
    // it removes anything.
    now.Prune(5 * one);
    EXPECT_EQ(kept(), "abcde") << "within the limit nothing goes";
    // Two of the five have to go. d is the oldest but was loaded and e was just saved, so the
    // choice is among a, b and c, and b at 3 hours and c at 2 go before a at 1.
    now.Prune(3 * one);
    EXPECT_EQ(kept(), "ade") << "the least recently used go first";
    // Even a limit of zero takes only a; d and e stay although they exceed it.
    now.Prune(0);
    EXPECT_EQ(kept(), "de") << "this start's pictures stay";
    ASSERT_TRUE(now.Load("d", 40, 40, 's', got));

    SavedPictures({}, "build").Prune(0);  // keeping nothing, there is nothing to prune
    // The folder does not exist, and pruning must get through that without throwing, since an
    // exception would fail the test.
    SavedPictures(dir.path() / "none", "build").Prune(0);
}

// A plain file stands where the folder should be, so the build's folder cannot be created inside
// it. Save reports nothing; the caller notices only that a later Load finds no picture, and the
// file in the way keeps its content.
TEST(SavedPicturesTest, AFolderThatCannotBeWrittenOnlyMeansPaintingAgain) {
    testing_support::TempDir dir;
    Put(dir.path() / "file", "in the way");
    const SavedPictures saved(dir.path() / "file", "b");
    saved.Save("pic", 's', Sample());
    SavedPictures::Picture got;
    EXPECT_FALSE(saved.Load("pic", 5, 3, 's', got));
    EXPECT_EQ(Bytes(dir.path() / "file"), "in the way");
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
TEST(SavedPicturesTest, ThisBuildHasOneIdentity) {
    // An empty identity would switch keeping off, so the length is asserted before the value is
    // used. It must also be the same on every call, because it names the folder in which a later
    // start looks for its pictures.
    const std::string id = SavedPictures::BuildIdentity();
    ASSERT_EQ(id.size(), 16u) << "the program carries a build identity";
    EXPECT_EQ(SavedPictures::BuildIdentity(), id);
    testing_support::TempDir dir;
    EXPECT_EQ(SavedPictures::ForThisBuild(dir.path()).FileFor("x", 1, 1, 's').parent_path(), dir.path() / id);
}
#endif

}  // namespace
