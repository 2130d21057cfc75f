#include "scripts/frontend/podium.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "scripts/hud/match_results.h"
#include "scripts/match/cup.h"
#include "scripts/match/match_facts.h"

namespace game {
namespace {

// One decimal with a French comma, none for a whole number: "8,4", "23".
std::string Decimal(float v) {
    char buf[32];
    const double tenths = std::nearbyint(static_cast<double>(v) * 10.0);
    if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(buf, sizeof buf, "%.0f", tenths / 10.0);
    else
        std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// Who holds the highest of `value` among the cup's players ("J1", "J1 et J3"); empty when the
// highest is 0, as nobody did it at all.
std::string Holders(const Cup& cup, const std::function<float(int)>& value, float& best) {
    best = 0;
    for (int i = 0; i < kSlotCount; ++i)
        if (cup.plays(i) && value(i) > best) best = value(i);
    std::array<bool, 4> holders{};
    for (int i = 0; i < kSlotCount; ++i)
        holders[static_cast<size_t>(i)] = best > 0 && cup.plays(i) && value(i) == best;
    std::string words = MatchResults::WinnerWords(holders);
    // WinnerWords says "J2 gagne !" or "Égalité : J1 et J3"; only the names are wanted here.
    if (const auto at = words.find(" gagne !"); at != std::string::npos) words.erase(at);
    if (words.starts_with("Égalité : ")) words.erase(0, std::string("Égalité : ").size());
    return words;
}

}  // namespace

std::string Podium::PlaceWords(int place) {
    return place == 1 ? "1er" : std::to_string(place) + "e";
}

std::string Podium::PointsWords(float points) {
    const std::string n = Decimal(points);
    return n + (std::fabs(points) < 2.0f ? " point" : " points");
}

std::array<std::string, 3> Podium::FigureWords(const Cup& cup) {
    std::array<std::string, 3> out;
    float best = 0;
    std::string who = Holders(
        cup, [&cup](int i) { return static_cast<float>(cup.falls(i)); }, best);
    const int falls = static_cast<int>(best);
    out[0] = who.empty() ? "Plus de plongeons : personne n'est tombé à l'eau"
                         : "Plus de plongeons : " + who + ", " + std::to_string(falls) +
                               (falls > 1 ? " chutes à l'eau" : " chute à l'eau");
    who = Holders(
        cup, [&cup](int i) { return cup.trail(i); }, best);
    out[1] = who.empty() ? "Plus longue trace : aucune"
                         : "Plus longue trace : " + who + ", " + Decimal(best) + " m";
    who = Holders(
        cup, [&cup](int i) { return cup.carry(i); }, best);
    out[2] = who.empty() ? "Plus long portage du drapeau : personne"
                         : "Plus long portage du drapeau : " + who + ", " + Decimal(best) + " s";
    return out;
}

void Podium::OnStart() {
    const Cup cup(scene().engine().session());
    const std::vector<Cup::Place> ranking = cup.Ranking();
    // The best in the middle of the line, the next on its left, as podiums stand: 2, 1, 3, 4.
    static constexpr int kOrder[4] = {1, 0, 2, 3};
    std::vector<int> order;
    for (int k : kOrder)
        if (static_cast<size_t>(k) < ranking.size()) order.push_back(k);
    const int n = static_cast<int>(order.size());
    for (int c = 0; c < 4; ++c) {
        Column& col = columns[static_cast<size_t>(c)];
        if (col.root) col.root->SetActive(c < n);
        if (c >= n) continue;
        const Cup::Place& p = ranking[static_cast<size_t>(order[static_cast<size_t>(c)])];
        const int skin = cup.skin(p.slot);
        const engine::Color colour =
            skin >= 1 && skin <= 10 ? skinColours[static_cast<size_t>(skin - 1)] : engine::Color::White();
        if (col.root)
            if (auto* rt = col.root->GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition(
                    {(static_cast<float>(c) - static_cast<float>(n - 1) * 0.5f) * columnSpacing,
                     rt->anchoredPosition().y});
        const float height = blockHeight[static_cast<size_t>(std::min(p.place, 4) - 1)];
        if (col.block) {
            col.block->color = colour;
            if (auto* rt = col.block->object().GetComponent<engine::RectTransform>()) {
                rt->SetSizeDelta({rt->sizeDelta().x, height});
                rt->SetAnchoredPosition({0, height * 0.5f});
            }
        }
        if (col.skin) {
            col.skin->sprite =
                skin >= 1 && skin <= 10 ? skinSprites[static_cast<size_t>(skin - 1)] : engine::Sprite{};
            if (auto* rt = col.skin->object().GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({0, height + rt->sizeDelta().y * 0.5f + 8});
        }
        if (col.place) {
            col.place->SetText(PlaceWords(p.place));
            if (auto* rt = col.place->object().GetComponent<engine::RectTransform>())
                rt->SetAnchoredPosition({0, height * 0.5f});
        }
        if (col.name) col.name->SetText("J" + std::to_string(p.slot + 1));
        if (col.wins) col.wins->SetText(MatchResults::WinsWords(cup.wins(p.slot)));
        if (col.points) col.points->SetText(PointsWords(cup.points(p.slot)));
    }
    // Opened without a cup behind it (from the command line): nobody to stand up, nothing to tell.
    std::array<std::string, 3> words = FigureWords(cup);
    if (ranking.empty()) words = {"Aucune coupe jouée", "", ""};
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i]) figures[i]->SetText(words[i]);
}

void Podium::OnUpdate(float) {
    if (music) music->SetActive(prefs().Get(keys::kMusic) == 1);
    if (input().KeyPressed(engine::Key::Escape)) backPending = true;
    if (!backPending) return;
    backPending = false;
    if (click && prefs().Get(keys::kSon) == 1) {
        click->SetActive(false);
        click->SetActive(true);
    }
    // The front end's own road back from a match: it opens on the mode screen, and ends the cup.
    prefs().Set(keys::kMenu, 1);
    scene().LoadScene(scenes::kMenu);
}

}  // namespace game
