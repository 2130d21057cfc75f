#include "scripts/match/winner_player.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/float_chars.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs_store.h"
#include "engine/ui/label.h"
#include "scripts/avatars/avatar.h"
#include "scripts/frontend/skin_player.h"
#include "scripts/hud/move_text.h"
#include "scripts/hud/pub.h"
#include "scripts/match/match_facts.h"

namespace game {

namespace {

// One decimal, as the flag-mode labels show it: 4.96 reads "5.0".
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

// The shortest text that reads back as the same float, never in exponent form: 3 reads "3".
std::string PlainNumber(float v) {
    char buf[64];
    auto res = engine::FloatToCharsFixed(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void SetActive(engine::Object* o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(engine::Label* l, std::string t) {
    if (l) l->SetText(std::move(t));
}
// A label's text that is mostly unchanged: no copy unless it differs.
void ShowText(engine::Label* l, const std::string& t) {
    if (l && l->text() != t) l->SetText(t);
}

}  // namespace

float WinnerPlayer::score(int slot) const {
    const float s[4] = {victoirej1, victoirej2, victoirej3, victoirej4};
    return slot >= 0 && slot < 4 ? s[slot] : 0.0f;
}

const std::string& WinnerPlayer::ScoreText(int slot, bool flagMode) {
    ShownScore& s = shown_[static_cast<size_t>(slot)];
    const float v = score(slot);
    // One decimal depends only on the tenths the score rounds to: a float times ten is exact in
    // a double, and the default rounding breaks ties to even as the formatting does. A score
    // that creeps up every frame is formatted once a tenth.
    // Copied bit for bit: the browser build's C++ library has no std::bit_cast.
    uint64_t key = 0;
    if (flagMode) {
        const double tenths = std::nearbyint(static_cast<double>(v) * 10.0);
        std::memcpy(&key, &tenths, sizeof tenths);
    } else {
        std::memcpy(&key, &v, sizeof v);
    }
    if (!s.valid || s.key != key || s.flagMode != flagMode) {
        s.text = flagMode ? OneDecimal(v) : PlainNumber(v);
        s.key = key;
        s.flagMode = flagMode;
        s.valid = true;
    }
    return s.text;
}

float& WinnerPlayer::scoreRef(int slot) {
    float* s[4] = {&victoirej1, &victoirej2, &victoirej3, &victoirej4};
    return *s[slot];
}

bool WinnerPlayer::present(int slot) const {
    if (!skin) return false;
    const float n[4] = {skin->numeroskinp1, skin->numeroskinp2, skin->numeroskinp3, skin->numeroskinp4};
    return n[slot] != 0.0f;
}

Avatar* WinnerPlayer::avatarOf(int slot) const {
    return Avatar::FindActiveSlot(scene(), slot);
}

float WinnerPlayer::mode() const {
    if (!modeCached_) {
        mode_ = engine::CachedPref<float>(prefs(), keys::kPlayerScriptMode);
        modeCached_ = true;
    }
    return mode_.Get();
}

bool WinnerPlayer::allScoresAtMost(float limit) const {
    return victoirej1 <= limit && victoirej2 <= limit && victoirej3 <= limit && victoirej4 <= limit;
}

bool WinnerPlayer::allScoresBelow(float limit) const {
    return victoirej1 < limit && victoirej2 < limit && victoirej3 < limit && victoirej4 < limit;
}

void WinnerPlayer::OnStart() {
    Pubnum = prefs().GetInt(keys::kCpub);
    pub = scene().FindActive<Pub>();
}

void WinnerPlayer::restartmenu(int choice) {
    if (choice >= 1 && BoutonSon) {
        BoutonSon->SetActive(false);
        BoutonSon->SetActive(true);
    }
    choicesur = choice;
}

void WinnerPlayer::OnUpdate(float dt) {
    // 1. Flag-mode accrual: follows drapeaujoueur alone, and stops for everyone once a score passes 5.
    for (int i = 0; i < 4; ++i) {
        if (!drapeaujoueur[i] || !allScoresAtMost(kWinScore)) continue;
        const Avatar* a = avatarOf(i);
        if (a && !a->Pausem) scoreRef(i) += dt * 0.6f;
    }

    // 2. Score labels; absent slots are hidden again every frame.
    engine::Label* labels[4] = {j1score, j2score, j3score, j4score};
    const bool flagMode = mode() == modes::kFlag;
    for (int i = 0; i < 4; ++i) {
        if (!present(i)) {
            SetText(labels[i], "");
            isDeath[i] = true;
            SetActive(dashlist[i], false);
            SetActive(Joysticklist[i], false);
        } else {
            ShowText(labels[i], ScoreText(i, flagMode));
        }
    }

    // 3. Leaving for the front end. Not cleared here: the scene is gone at the frame's end.
    if (choicesur == 1) {
        Pubnumcd = 0;
        Pubnum = engine::CountOn(Pubnum, 1);
        prefs().SetInt(keys::kCpub, Pubnum);
        prefs().SetInt(keys::kMenu, 1);
        scene().LoadScene(scenes::kMenu);
    }

    // 4. Restart of the match.
    if (choicesur == 2 || pauserestart) RestartMatch();

    // 5. Last-survivor rule.
    int survivor = -1;
    if (mode() != modes::kFlag && allScoresBelow(kWinScore)) {
        for (int k = 0; k < 4 && survivor < 0; ++k) {
            bool othersOut = true;
            for (int j = 0; j < 4; ++j)
                if (j != k && !isDeath[j]) othersOut = false;
            if (!isDeath[k] && othersOut) survivor = k;
        }
    }
    if (survivor >= 0) {
        if (victoirego) {
            scoreRef(survivor) += 1;
            round = round + 1;
            victoirego = false;
        }
        StartNewRound();
    } else if (DrawnRound()) {
        // Everyone left died in the same frame: replay the round rather than stall with all hidden.
        // The latch closes so that no point can come before all are back in play.
        choicesur = 0;
        victoirego = false;
        StartNewRound();
    } else {
        choicesur = 0;
        victoirego = true;
    }

    // 6. Match end, repeated on every frame until a restart.
    if (!allScoresBelow(kWinScore)) EndMatch();
}

bool WinnerPlayer::DrawnRound() const {
    const float m = mode();
    if (m != modes::kPush && m != modes::kTrail) return false;
    if (!allScoresBelow(kWinScore)) return false;
    bool anyPresent = false;
    for (int i = 0; i < 4; ++i) {
        if (!present(i)) continue;
        anyPresent = true;
        if (!isDeath[i]) return false;
    }
    return anyPresent;
}

void WinnerPlayer::StartNewRound() {
    SetActive(winnerplay, true);
    if (move) {
        if (move->all) {
            reset = true;
        } else {
            move->ok = true;
            move->go = false;
            move->all = true;
        }
    }
    SetText(text, "Manche : " + std::to_string(round));
    for (int i = 0; i < 4; ++i) {
        if (!present(i)) continue;
        isDeath[i] = false;
        restart[i] = true;
    }
}

void WinnerPlayer::RestartMatch() {
    winner = false;
    reset = true;
    SetActive(menurestart, false);
    round = 1;
    pauserestart = false;
    victoirej1 = victoirej2 = victoirej3 = victoirej4 = 0;

    if (mode() == modes::kFlag) {
        if (Drap) {
            Drap->SetActive(true);
            Drap->SetPosition(kFlagHome);
        }
        for (int i = 0; i < 4; ++i)
            if (Avatar* a = avatarOf(i)) a->drapeau = false;
    }

    for (int i = 0; i < 4; ++i) {
        if (!present(i)) continue;
        restart[i] = true;
        isDeath[i] = false;
    }

    SetActive(winnerplay, true);
    if (move) {
        move->ok = true;
        move->go = false;
        move->all = true;
    }
    SetText(text, "Manche : " + std::to_string(round));
    pubunefois = false;
    Pubnumcd = 1;
}

void WinnerPlayer::EndMatch() {
    Pubnum = engine::CountOn(Pubnum, Pubnumcd);
    prefs().SetInt(keys::kCpub, Pubnum);
    Pubnumcd = 0;
    if (Pubnum % 2 == 0 && !pubunefois) {
        if (pub) pub->goPub = true;
        pubunefois = true;
    }

    winner = true;
    if (move) move->all = false;

    restart.fill(false);
    isDeath.fill(false);

    SetActive(menurestart, true);

    engine::Object* marks[4] = {winnerj1, winnerj2, winnerj3, winnerj4};
    for (int i = 0; i < 4; ++i) {
        bool best = true;
        for (int j = 0; j < 4; ++j)
            if (j != i && score(i) < score(j)) best = false;
        SetActive(marks[i], best);
    }
}

}  // namespace game
