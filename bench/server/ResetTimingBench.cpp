// quenvar-server-resettiming PORT COUNT: the answer time of password1 for an e-mail address
// that has an account and for ones that have none, alternately, COUNT of each, over one
// kept-alive connection from 127.0.0.1 to the server on 127.0.0.1:PORT. The field cipher's
// key strings come from QUENVAR_KEY_MODULUS and QUENVAR_KEY_EXPONENT, as the server's; it
// first makes the account. The server must allow that many resets from one address
// (QUENVAR_RESETS_PER_ADDRESS_HOUR). Prints one line:
//   RESULT known_p50=.. known_p99=.. unknown_p50=.. unknown_p99=.. (ms) failed=..
#include "FieldCipher.h"
#include "JsonRequest.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

double at(std::vector<double>& ms, double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, size_t(std::ceil(q * double(ms.size()))) - 1)];
}

} // namespace

int main(int argc, char** argv) {
    using namespace quenvar;
    if (argc != 3) {
        std::fprintf(stderr, "usage: quenvar-server-resettiming PORT COUNT\n");
        return 2;
    }
    const int port = std::atoi(argv[1]), count = std::atoi(argv[2]);
    const char* modulus = std::getenv("QUENVAR_KEY_MODULUS");
    const char* exponent = std::getenv("QUENVAR_KEY_EXPONENT");
    if (port <= 0 || port > 65535 || count <= 0 || count > 1'000'000 || !modulus || !exponent) {
        std::fprintf(stderr, "quenvar-server-resettiming: bad arguments or no key strings in the environment\n");
        return 2;
    }
    std::string why;
    auto cipher = FieldCipher::fromKeyStrings(modulus, exponent, &why);
    if (!cipher) {
        std::fprintf(stderr, "quenvar-server-resettiming: %s\n", why.c_str());
        return 2;
    }
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string tag = randomHexKey().substr(0, 8);
    const std::string known = "known-" + tag + "@bench.invalid";
    auto account = client.Post("/users.svc/Rest/account1",
                               "{\"name\":\"Bench\",\"email\":" + quoted(cipher->encrypt(known)) +
                                   ",\"uid\":" + quoted(cipher->encrypt("bench-" + tag)) +
                                   ",\"pass\":" + quoted(cipher->encrypt("bench-pass")) + ",\"type\":1}",
                               "application/json");
    if (!account || account->body.find("success") == std::string::npos) {
        std::fprintf(stderr, "quenvar-server-resettiming: cannot make the account: %s\n",
                     account ? account->body.c_str() : "no answer");
        return 1;
    }
    std::vector<double> knownMs, unknownMs;
    int failed = 0;
    for (int i = 0; i < 2 * count; ++i) {
        const bool isKnown = i % 2 == 0;
        const std::string email = isKnown ? known : "nobody-" + tag + "-" + std::to_string(i) + "@bench.invalid";
        const std::string body = "{\"email\":" + quoted(cipher->encrypt(email)) + "}";
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Post("/users.svc/Rest/password1", body, "application/json");
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!res || res->body != "{\"status\":\"success\"}") ++failed;
        (isKnown ? knownMs : unknownMs).push_back(ms);
    }
    std::printf("RESULT known_p50=%.3f known_p99=%.3f unknown_p50=%.3f unknown_p99=%.3f failed=%d\n", at(knownMs, 0.5),
                at(knownMs, 0.99), at(unknownMs, 0.5), at(unknownMs, 0.99), failed);
    return failed ? 1 : 0;
}
