// quenvar-server-seed DB COUNT KEYS_FILE: puts COUNT players on the boards of the game
// "quenvar" in database DB (sqlite:PATH or postgresql://...), all posted today, and writes
// their device keys to KEYS_FILE, one a line, for the load test to pick from.
#include "JsonRequest.h"
#include "Storage.h"
#include "Clock.h"

#include <cstdio>
#include <fstream>
#include <random>

int main(int argc, char** argv) {
    using namespace quenvar;
    if (argc != 4) {
        std::fprintf(stderr, "usage: quenvar-server-seed DB COUNT KEYS_FILE\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    const int64_t now = SystemClock().nowMs();
    try {
        Storage storage(argv[1], 1, now);
        std::ofstream keys(argv[3]);
        std::mt19937_64 rng(20260304);
        std::uniform_int_distribution<int64_t> score(0, 5'000'000);
        const int64_t dayStart = now / 86'400'000 * 86'400'000;
        std::vector<EntryRecord> batch;
        for (long i = 0; i < count; ++i) {
            EntryRecord e;
            e.game = "quenvar";
            e.device = randomHexKey();
            e.score = double(score(rng));
            e.postedMs = dayStart + (now - dayStart) * i / std::max(1L, count);
            e.name = "Player " + std::to_string(i + 1);
            e.city = "Bench";
            e.cont = "Loopback";
            keys << e.device << '\n';
            batch.push_back(std::move(e));
            if (batch.size() == 10'000) {
                storage.importEntries(batch, now);
                batch.clear();
            }
        }
        storage.importEntries(batch, now);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenvar-server-seed: %s\n", e.what());
        return 1;
    }
    return 0;
}
