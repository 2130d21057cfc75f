#pragma once
// The process the start-up benchmark times from its launch: cc_bench run again as the game, to its
// first presented frame, with `dataDir` for its settings. Exits with 0 when done.
namespace bench {

int RunStartUpChild(const char* name, const char* dataDir);

}  // namespace bench
