// The server the server harnesses share: a real one over a fresh SQLite database in a temporary
// folder, opened once per process, with the field cipher's test keys, the cheapest password
// hashing libsodium allows and a log that keeps nothing.
#pragma once

namespace quenvar {
class QuenvarServer;
}

namespace quenvar::fuzz {

QuenvarServer& fuzzServer();

}  // namespace quenvar::fuzz
