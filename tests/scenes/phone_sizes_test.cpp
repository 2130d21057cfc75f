// On a phone every control a finger presses is at least 44 CSS px tall and no text is under 11 CSS
// px. A 915x412 phone whose home indicator takes 21 px, or a 375 px tall one, shows 720 canvas units
// in 350 to 390 CSS px: 86 and 22 units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/assets.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scenes/match_scene.h"
#include "scenes/menu_scene.h"
#include "support/scene_fixture.h"

namespace {

constexpr float kMinControl = 86, kMinText = 22;

// What is under the minimum in `o`'s tree, hidden screens too, as "path: size".
void CollectSmall(const engine::Object& o, const std::string& path, std::vector<std::string>& out) {
    const std::string here = path + "/" + o.name();
    // The circles' snap points take no finger: tokens lie over them.
    if (o.GetComponent<engine::Button>() && o.name() != "Slot")
        if (const auto* rt = o.GetComponent<engine::RectTransform>(); rt && rt->size().y < kMinControl)
            out.push_back(here + ": control " + std::to_string(rt->size().y));
    if (const auto* l = o.GetComponent<engine::Label>(); l && l->fontSize < kMinText)
        out.push_back(here + ": text " + std::to_string(l->fontSize));
    for (const engine::Object* c : o.children()) CollectSmall(*c, here, out);
}

TEST(PhoneSizes, EveryControlAndTextIsBigEnoughToUseOnAPhone) {
    for (const char* name : {"Menu", "Rumble", "ModeTron", "Bomb"}) {
        SCOPED_TRACE(name);
        struct Phone : testing_support::SceneFixture {
            void TestBody() override {}
        } t;
        t.engine.SetScreenSize(2402, 1082);
        game::assets::RegisterAll(t.engine.sprites(), t.engine.sounds());
        for (int i = 1; i <= 4; ++i) t.prefs.SetFloat("numskinp" + std::to_string(i), static_cast<float>(i));
        t.prefs.SetFloat("PlayerScriptMode", std::string(name) == "ModeTron" ? 2.0f
                                             : std::string(name) == "Bomb"   ? 3.0f
                                                                             : 1.0f);
        game::RegisterMenuScene(t.engine.catalog(), {.phone = true});
        game::RegisterMatchScenes(t.engine.catalog(), {.adGameId = "", .phone = true});
        ASSERT_TRUE(t.engine.LoadSceneNow(name));
        t.Step(2);
        std::vector<std::string> small;
        for (const engine::Object* o : t.scene().roots()) CollectSmall(*o, "", small);
        EXPECT_TRUE(small.empty()) << [&] {
            std::string s;
            for (const auto& line : small) s += line + "\n";
            return s;
        }();
    }
}

}  // namespace
