#pragma once
#include <array>
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Camera;
class Label;
}  // namespace engine

namespace game {

// The front end: title, character-selection and mode-selection screens, the camera glide between
// them, the options and quit panels, and the launch of a match.
class Menu : public engine::Script {
public:
    engine::Object* listPerso = nullptr;         // scene
    engine::Object* BoutonPlayscene3 = nullptr;  // scene
    std::array<engine::Object*, 3> Cadre{};      // scene: entry m - 1 frames game mode m
    engine::Camera* cam = nullptr;               // scene
    engine::Camera* cam2 = nullptr;              // scene
    engine::Object* Scene1 = nullptr;            // scene
    engine::Object* Scene2 = nullptr;            // scene
    engine::Object* Scene3 = nullptr;            // scene
    engine::Object* QuitGameMenu = nullptr;      // scene
    engine::Object* OptionMenu = nullptr;        // scene
    int scenenumero = 1;
    engine::Label* Tap = nullptr;         // scene
    engine::Object* Bouton = nullptr;     // scene: click sound
    engine::Object* musicMenu = nullptr;  // scene
    engine::Object* musicBar = nullptr;   // scene
    engine::Object* sonBar = nullptr;     // scene
    float screencoef = 0;
    engine::Object* gif1 = nullptr;  // scene
    engine::Object* gif2 = nullptr;  // scene
    engine::Object* gif3 = nullptr;  // scene
    // scene: the highlight frame of La Coupe's card, which `chargegame`(kCupCard) picks
    engine::Object* cupCadre = nullptr;
    static constexpr int kCupCard = 4;

    void OnStart() override;
    void OnUpdate(float dt) override;

    // UI handlers: they only record the request; the next frame step carries it out.
    void changescene(int scenenumber);
    void chargegame(int modenum);
    void StartGame(bool ok);
    void OptionMen(int optionnum);
    void QuitMenu(int quitnum);

    // The mode picked on the mode-selection screen (0 = none yet, kCupCard La Coupe), for the state dump.
    int chosenMode() const { return scenemodenum; }

private:
    void UpdateScreenCoefficient();
    void OptionsAndQuit();
    void TitleBlock(float dt);
    void SelectionBlock(float dt);
    void ModeBlock();
    void ListPulse(float dt);
    void LabelPulse(float dt);
    void ModePreview();
    void Launch();
    void ReturnFromMatch();
    void PlaceCameras();
    void Click();

    engine::Vec3 persoSize;
    float multiplie = 1;
    bool stopit = false;
    bool StartPlay = false;
    engine::Vec3 camdeplacement;
    float camzoom = 0;
    int quitmenunum = 0;
    int optionmenunum = 0;
    int scenemodenum = 0;
    bool changement = false;
    float jsp = 0;
    bool Quit = false;
    bool Option = false;
    bool music = true;
    bool son = false;
    int musicint = 1;
    int sonint = 1;
    float vraiscreencoef = 0;
    uint32_t screenVersionSeen = 0;
};

}  // namespace game
