// Replays a fuzz target's saved corpus: every file under the folder given on the
// command line is fed once to the named target's entry point, after its initialisation
// as a fuzzing engine would run it. Built into the sanitizer test build, so what a
// fuzzing session found keeps being checked by CI.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/replay_entries.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s target corpus-folder\n", argv[0]);
    return 2;
  }
  const TFuzzEntry* target = nullptr;
  for (const TFuzzEntry& e : FuzzEntries())
    if (std::strcmp(e.Name, argv[1]) == 0) target = &e;
  if (!target) {
    std::fprintf(stderr, "%s: no fuzz target %s\n", argv[0], argv[1]);
    return 2;
  }
  const char* folder = argv[2];
  if (target->Initialize) target->Initialize(&argc, &argv);
  std::size_t count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    target->TestOneInput(bytes.data(), bytes.size());
    ++count;
    // KV_REPLAY_TIMES=1 prints each input's time, to find the slow ones.
    if (std::getenv("KV_REPLAY_TIMES"))
      std::printf("%.3f s  %s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  entry.path().c_str());
  }
  std::printf("replayed %zu inputs from %s\n", count, folder);
  return count > 0 ? 0 : 1;
}
