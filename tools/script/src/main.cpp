// quenvar-script [--data DIR] [--assets DIR] [--stack-kib N] [--check-jni] [--compare TRACE] SCRIPT|-
// quenvar-script [--assets DIR] --bench-launch N
// Runs the game core headless from a script and prints its trace (see tools/script/README.md);
// or measures launch to first frame.
// With --compare, the trace is not printed but compared with the file TRACE: the first differing
// line is reported with a few lines of context, and the exit code is 3 when they differ.
// Exit codes: 0 the script ran to its end; 1 a malformed or failing script line (reported on
// stderr as `error LINE TEXT`); 2 a usage or set-up problem; 3 the traces differ.
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BuildDefaults.h"
#include "LaunchBench.h"
#include "Runner.h"
#include "ScriptParser.h"
#include "TraceCompare.h"

namespace {

struct Invocation {
    qvscript::RunOptions options;
    std::string script;
    std::vector<qvscript::Command> commands;
    int benchIterations = -1;  // >= 0: benchmark instead of a script
    size_t stackKib = 16384;   // the stack of the thread that runs the game
    std::string compareWith;   // a trace file to compare the run's trace with
    int exitCode = 0;
};

[[noreturn]] void usage(const char* message) {
    std::fprintf(stderr, "quenvar-script: %s\nusage: quenvar-script [--data DIR] [--assets DIR] [--stack-kib N] [--check-jni] [--compare TRACE] SCRIPT|-\n"
                 "       quenvar-script [--assets DIR] --bench-launch N\n",
                 message);
    std::exit(2);
}

bool readAll(const std::string& path, std::string& out) {
    if (path == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

void reportError(const qvscript::ParseError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "error %d %s\n", e.line, e.message.c_str());
}

void* runScript(void* arg) {
    auto* inv = static_cast<Invocation*>(arg);
    if (inv->benchIterations >= 0) {
        inv->exitCode = qvscript::runLaunchBench(inv->options, inv->benchIterations);
        return nullptr;
    }
    qvscript::Runner runner(inv->options);
    std::string setupError;
    if (!runner.prepare(setupError)) {
        std::fprintf(stderr, "quenvar-script: %s\n", setupError.c_str());
        runner.finish();
        inv->exitCode = 2;
        return nullptr;
    }
    qvscript::ParseError failure;
    bool ok = runner.run(inv->commands, failure);
    runner.finish();
    if (!ok) reportError(failure);
    inv->exitCode = ok ? 0 : 1;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Invocation inv;
    inv.options.assetsDir = qvscript::defaults::assetsDir();
    inv.options.hostJar = qvscript::defaults::hostJar();
    inv.options.hostSource = qvscript::defaults::hostSource();
    inv.options.coreLibrary = qvscript::defaults::coreLibrary();
    const char* check = std::getenv("QUENVAR_CHECK_JNI");
    inv.options.checkJni = check != nullptr && std::strcmp(check, "1") == 0;
    bool haveScript = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data" || a == "--assets") {
            if (i + 1 >= argc) usage(("missing folder after " + a).c_str());
            (a == "--data" ? inv.options.dataDir : inv.options.assetsDir) = argv[++i];
        } else if (a == "--bench-launch") {
            if (i + 1 >= argc) usage("missing count after --bench-launch");
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 0 || n > 100000) usage("bad count after --bench-launch");
            inv.benchIterations = static_cast<int>(n);
        } else if (a == "--stack-kib") {
            // A host whose main thread has a small stack (a desktop JVM's has 1024 KiB).
            if (i + 1 >= argc) usage("missing size after --stack-kib");
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || n < 256 || n > 1048576) usage("bad size after --stack-kib (256 to 1048576 KiB)");
            inv.stackKib = static_cast<size_t>(n);
        } else if (a == "--compare") {
            if (i + 1 >= argc) usage("missing trace file after --compare");
            inv.compareWith = argv[++i];
        } else if (a == "--check-jni") {
            inv.options.checkJni = true;
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            usage(("unknown option " + a).c_str());
        } else if (!haveScript) {
            inv.script = a;
            haveScript = true;
        } else {
            usage("more than one script");
        }
    }
    if (inv.benchIterations >= 0) {
        if (haveScript) usage("--bench-launch takes no script");
    } else {
        if (!haveScript) usage("no script given");
        std::string text;
        if (!readAll(inv.script, text)) usage(("cannot read " + inv.script).c_str());
        qvscript::ParseError parseError;
        if (!qvscript::parseScript(text, inv.commands, parseError)) {
            reportError(parseError);
            return 1;
        }
    }

    // Comparing: the trace goes to a temporary file instead of standard output.
    std::string expectedTrace;
    std::FILE* captured = nullptr;
    int realStdout = -1;
    if (!inv.compareWith.empty()) {
        if (inv.benchIterations >= 0) usage("--compare takes a script, not --bench-launch");
        if (!readAll(inv.compareWith, expectedTrace)) usage(("cannot read " + inv.compareWith).c_str());
        captured = std::tmpfile();
        realStdout = dup(STDOUT_FILENO);
        if (captured == nullptr || realStdout < 0 || dup2(fileno(captured), STDOUT_FILENO) < 0)
            usage("cannot capture the trace");
    }

    // The script runs on a thread of its own, with the stack asked for: the JVM does not like
    // to live on the process's primordial thread, whose stack it cannot guard.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, inv.stackKib * 1024) != 0) usage("cannot set the script thread's stack");
    pthread_t thread;
    if (pthread_create(&thread, &attr, runScript, &inv) != 0) usage("cannot start the script thread");
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    std::fflush(stdout);
    std::fflush(stderr);
    if (captured != nullptr) {
        dup2(realStdout, STDOUT_FILENO);
        std::string actual;
        std::rewind(captured);
        for (int c; (c = std::fgetc(captured)) != EOF;) actual.push_back(static_cast<char>(c));
        qvscript::TraceDifference d =
            qvscript::compareTraces(qvscript::splitLines(expectedTrace), qvscript::splitLines(actual));
        std::fputs(d.report.c_str(), stdout);
        std::fflush(stdout);
        if (inv.exitCode == 0 && !d.same) inv.exitCode = 3;
    }
    // No static destructors, no JVM shut-down: nothing may add to the trace after the script.
    std::_Exit(inv.exitCode);
}
