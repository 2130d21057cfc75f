#include <cstdio>

int main() {
    std::puts("Corner Clash is not playable yet: the engine is being built.");
    return 0;
}
