#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_source.h"
#include "support/scene_fixture.h"

namespace {

using engine::Sound;

// Keeps what the engine asked of the device, frame by frame.
struct RecordingDevice : engine::AudioDevice {
    std::vector<uint16_t> effects;
    uint16_t music = 0;
    void PlayEffect(Sound s, float) override { effects.push_back(s.id); }
    void SetMusic(Sound s, float) override { music = s.id; }
};

class AudioSourceTest : public testing_support::SceneFixture {
public:
    AudioSourceTest() {
        engine.SetAudio(&device);
        bump = engine.sounds().Register({"bump", 44100, 1, std::vector<int16_t>(100, 1), false});
        tune = engine.sounds().Register({"tune", 44100, 1, std::vector<int16_t>(100, 1), true});
    }
    engine::Object& Source(Sound clip, bool music, bool active) {
        engine::Object& o = scene().CreateObject("sound");
        auto& a = o.AddComponent<engine::AudioSource>();
        a.clip = clip;
        a.music = music;
        o.SetActive(active);
        return o;
    }
    void TestBody() override {}
    RecordingDevice device;
    Sound bump, tune;
};

TEST_F(AudioSourceTest, AnEffectPlaysEachTimeItsObjectWakesEvenOffAndOnWithinAFrame) {
    engine::Object& fx = Source(bump, false, false);
    Step(2);
    EXPECT_TRUE(device.effects.empty()) << "built inactive: silent";
    fx.SetActive(true);
    Step(1);
    EXPECT_EQ(device.effects.size(), 1u);
    // The scripts' replay: switched off and at once on again, in one frame.
    fx.SetActive(false);
    fx.SetActive(true);
    Step(1);
    EXPECT_EQ(device.effects.size(), 2u);
    Step(3);
    EXPECT_EQ(device.effects.size(), 2u) << "staying on plays nothing more";
    // A parent waking up wakes the sound too.
    engine::Object& parent = scene().CreateObject("parent");
    fx.SetParent(&parent);
    parent.SetActive(false);
    Step(1);
    parent.SetActive(true);
    Step(1);
    EXPECT_EQ(device.effects.size(), 3u);
}

TEST_F(AudioSourceTest, MusicPlaysWhileItsObjectIsActive) {
    engine::Object& m = Source(tune, true, true);
    Step(1);
    EXPECT_EQ(device.music, tune.id);
    m.SetActive(false);
    Step(1);
    EXPECT_EQ(device.music, 0) << "stopped with its object";
    m.SetActive(true);
    Step(1);
    EXPECT_EQ(device.music, tune.id);
}

TEST_F(AudioSourceTest, NoDeviceIsSilentNotFailing) {
    engine.SetAudio(nullptr);
    engine::Object& fx = Source(bump, false, true);
    Step(1);
    EXPECT_EQ(fx.GetComponent<engine::AudioSource>()->playCount(), 1) << "played, into nothing";
}

}  // namespace
