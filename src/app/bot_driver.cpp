#include "app/bot_driver.h"

namespace game::app {
namespace {
// A function-local static: registrars in other files may run before this file's statics.
BotDriverFactory& Slot() {
    static BotDriverFactory factory = nullptr;
    return factory;
}
}  // namespace

void RegisterBotDriverFactory(BotDriverFactory factory) {
    Slot() = factory;
}
BotDriverFactory RegisteredBotDriverFactory() {
    return Slot();
}

}  // namespace game::app
