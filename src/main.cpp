#include "app/app.h"

int main(int argc, char** argv) {
    return game::app::Main(argc, argv);
}
