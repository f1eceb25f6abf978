// End to end: what a player does online, through the real pieces. The game core
// (libquenvar.so) runs headless with the desktop Java host in a JVM, pointed at a
// quenvar-server started here on 127.0.0.1 with a temporary SQLite file and a fresh key pair
// in a temporary configuration folder. Every answer passes the host's HTTP client, the field
// cipher and the core's JNI callback, delivered once per frame on this (the main) thread.
//
// The walk: device key at launch; the rank refresh at spin counter 45; Post Score; the Today
// and All Time lists showing the posted row; creating an account; logging in; backing up;
// a second install (a second data folder) that logs in and restores the same score; editing
// the profile and fetching it back.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "engine/base/Text.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/Seams.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "host/javaInvoke.h"
#include "online/KeyConfig.h"
#include "online/LeaderboardScene.h"
#include "online/LoginDialog.h"
#include "online/OnlineRequest.h"
#include "online/base64.h"
#include "online/score.h"
#include "slot/GameScene.h"
#include "state/gameData.h"
#include "tests/common/CheckedJvm.h"
#include "tests/common/TempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string randomKeyString() {
    std::random_device rd;
    std::string bytes(64, '\0');
    for (char& c : bytes) c = static_cast<char>(rd() & 0xFF);
    return base64::base64_encode(bytes.data(), 64);
}

int freePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    const bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    if (s >= 0) close(s);
    if (!ok) ADD_FAILURE() << "no free port on 127.0.0.1: " << std::strerror(errno);
    return ok ? ntohs(a.sin_port) : 0;
}

// True once GET /health answers 200.
bool serverHealthy(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const char req[] = "GET /health HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(s, req, sizeof req - 1, 0) > 0) {
            char buf[256] = {};
            const ssize_t n = recv(s, buf, sizeof buf - 1, 0);
            ok = n > 0 && std::string(buf, static_cast<size_t>(n)).find(" 200") != std::string::npos;
        }
    }
    close(s);
    return ok;
}

// The whole process shares one JVM and one server.
struct World {
    fs::path root;
    int port = 0;
    pid_t server = -1;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass host = nullptr;
    jmethodID deliverPending = nullptr;
};
World world;

class OnlineEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        world.root = quenvar::test::makeTempFolder("quenvar_e2e_");
        const fs::path config = world.root / "config";
        fs::create_directories(config / "quenvar");
        fs::create_directories(world.root / "data");
        // The key pair the start script makes on a first run, read by all three parts.
        const fs::path keys = config / "quenvar" / "keys.env";
        {
            std::ofstream out(keys);
            out << "QUENVAR_KEY_MODULUS=" << randomKeyString() << "\n"
                << "QUENVAR_KEY_EXPONENT=" << randomKeyString() << "\n";
        }
        fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_write);
        // Straight to the splash screen, as a player who answered the consent question.
        std::ofstream(config / "quenvar" / "desktop.properties") << "consent=0\n";
        unsetenv("QUENVAR_KEY_MODULUS");
        unsetenv("QUENVAR_KEY_EXPONENT");
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", (world.root / "data").c_str(), 1);

        world.port = freePort();
        const std::string listen = "127.0.0.1:" + std::to_string(world.port);
        const std::string db = "sqlite:" + (world.root / "server.db").string();
        const std::string outbox = (world.root / "outbox").string();
        const std::string log = (world.root / "server.log").string();
        std::vector<std::string> args = {QUENVAR_SERVER_EXE, "--config", keys.string(), "--db", db,
                                         "--listen", listen, "--outbox", outbox};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&world.server, QUENVAR_SERVER_EXE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(rc, 0) << "cannot start " << QUENVAR_SERVER_EXE;
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        while (!serverHealthy(world.port) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(serverHealthy(world.port)) << "quenvar-server did not come up; see " << log;
        setenv("QUENVAR_SERVER", ("http://" + listen).c_str(), 1);

        // The core read its key strings when the library loaded, before this test had made the
        // configuration folder; read them again as a start would.
        LoginDialog::modulus = KeyConfig::read(KeyConfig::kModulusName);
        LoginDialog::delement = KeyConfig::read(KeyConfig::kExponentName);
        ASSERT_EQ(LoginDialog::modulus.size(), 88u);
        ASSERT_EQ(LoginDialog::delement.size(), 88u);

        // Checked JNI: a bad call of the core's (an exception left pending) makes a warning.
        ASSERT_EQ(quenvar::test::startCheckedJvm(QUENVAR_DESKTOP_JAR, QUENVAR_LIBRARY_PATH, &world.vm, &world.env), JNI_OK);
        javaInvoke::setJavaVM(world.vm);
        jclass local = world.env->FindClass("com/kq/nw/FSAds");  // loads the core into the VM
        ASSERT_NE(local, nullptr);
        world.host = static_cast<jclass>(world.env->NewGlobalRef(local));
        world.env->DeleteLocalRef(local);
        world.deliverPending = world.env->GetStaticMethodID(world.host, "deliverPending", "()V");
        ASSERT_NE(world.deliverPending, nullptr);
    }

    static void TearDownTestSuite() {
        if (world.server > 0) {
            kill(world.server, SIGTERM);
            int status = 0;
            waitpid(world.server, &status, 0);
            world.server = -1;
        }
        // The JVM stays until the process ends (a JVM cannot be created twice in one process).
        std::error_code ignored;
        fs::remove_all(world.root, ignored);
    }

    // ---- one install of the game ----
    GameApp* app = nullptr;
    std::vector<std::string> labelHistory;  // every new text of the submit status line

    void install(const std::string& name) {
        const fs::path dir = world.root / name;
        fs::create_directories(dir);
        eng::Director::shared().reset();
        eng::AutoreleasePool::current().drain();
        gameData::destroyForTests();
        eng::SettingsStore::shared().close();
        eng::CredentialStore::shared().close();
        ASSERT_TRUE(eng::SettingsStore::shared().open((dir / "settings.json").string()));
        ASSERT_TRUE(eng::CredentialStore::shared().open((dir / "credentials.json").string()));
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
        eng::setRandomSource([] { return 0u; });  // reels stop where the art is known
    }
    void launch() {
        app = new GameApp();
        eng::setApplication(app);
        app->initGraphicsContext();
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    void TearDown() override {
        {
            const std::string vmOutput = quenvar::test::checkedJvmOutput();
            EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
        }
        eng::Director::shared().reset();
        eng::AutoreleasePool::current().drain();
        eng::setApplication(nullptr);
        delete app;
        eng::setRandomSource({});
    }

    // One frame, then the host's queued answers on this thread.
    void frame() {
        eng::Director::shared().stepFrame(1.0f / 60.0f);
        deliver();
    }
    // The host's queued answers, on this thread, without a frame.
    void deliver() {
        world.env->CallStaticVoidMethod(world.host, world.deliverPending);
        if (world.env->ExceptionCheck()) {
            world.env->ExceptionDescribe();
            world.env->ExceptionClear();
            ADD_FAILURE() << "deliverPending threw";
        }
        noteStatusLabel();
    }
    void noteStatusLabel() {
        if (LeaderboardScene* board = leaderboard()) {
            if (board->submitStatusLabel) {
                const std::string& t = board->submitStatusLabel->string();
                if (!t.empty() && (labelHistory.empty() || labelHistory.back() != t)) labelHistory.push_back(t);
            }
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Answers (no frames) until `done`: the game stays where it is while the server works.
    bool untilAnswered(const std::function<bool()>& done, double seconds = 15) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            deliver();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Frames until `done` (real time passes too: the HTTP exchange runs on the host's threads).
    bool until(const std::function<bool()>& done, double seconds = 15) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < deadline) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    static gameData* state() { return gameData::getData(); }
    template <class T>
    static T* screen() {
        eng::Scene* s = eng::Director::shared().runningScene();
        if (!s) return nullptr;
        for (eng::Node* c : s->children())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    static LeaderboardScene* leaderboard() { return screen<LeaderboardScene>(); }
    static std::vector<LoginDialog*> dialogs() {
        std::vector<LoginDialog*> out;
        if (LeaderboardScene* b = leaderboard())
            for (eng::Node* c : b->children())
                if (auto* d = dynamic_cast<LoginDialog*>(c)) out.push_back(d);
        return out;
    }
    static LoginDialog* topDialog() {
        auto d = dialogs();
        return d.empty() ? nullptr : d.back();
    }

    static void collect(eng::Node* n, std::vector<eng::Node*>& out) {
        out.push_back(n);
        for (eng::Node* c : n->children()) collect(c, out);
    }
    static void touch(eng::Vec2 p) {
        eng::Director::shared().eventDispatcher().touchBegan(1, p);
        eng::Director::shared().eventDispatcher().touchEnded(1, p);
    }
    static eng::Vec2 centre(eng::Node* n) {
        const eng::Rect r = n->worldBoundingBox();
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    // Taps the button under the visible label `text` (the topmost one, as a finger would).
    ::testing::AssertionResult press(const std::string& text) {
        eng::Scene* s = eng::Director::shared().runningScene();
        std::vector<eng::Node*> all;
        collect(s, all);
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            auto* label = dynamic_cast<eng::TextLabel*>(*it);
            if (!label || label->string() != text || !label->isVisibleOnScreen()) continue;
            touch(centre(label));
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no button labelled " << text;
    }
    // Taps the box and types, as a player at the desktop keyboard does.
    void type(eng::EditBox* box, const std::string& text) {
        ASSERT_NE(box, nullptr);
        touch(centre(box));
        ASSERT_EQ(eng::EditBox::focused(), box);
        eng::EditBox::focused()->insertText(text);
    }
    static bool isHex32(const std::string& s) {
        return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
    }
};

TEST_F(OnlineEndToEnd, APlayersOnlineSession) {
    std::vector<std::string> rankUpdates;
    eng::NotificationCenter::shared().setPostListener([&](const std::string& name, eng::Ref* payload) {
        if (name == "rankupdate") rankUpdates.push_back(static_cast<eng::Text*>(payload)->str());
    });
    std::vector<std::string> sent;
    OnlineRequest::setListener([&](const std::string& c, const std::string&, const std::string&) { sent.push_back(c); });

    // ---- first install: the device key at launch ----
    install("install1");
    launch();
    // The key comes while the splash screen shows (on a slow machine the splash could otherwise
    // move on first, and the game screen would ask for a key instead of the rank).
    ASSERT_TRUE(untilAnswered([] { return isHex32(gameData::getData()->devid); })) << "no device key";
    const std::string firstKey = state()->devid;
    EXPECT_EQ(eng::SettingsStore::shared().getString("devid"), firstKey);
    ASSERT_TRUE(until([] { return screen<GameScene>() != nullptr; })) << "no slot machine screen";
    frames(30);
    EXPECT_EQ(state()->devid, firstKey);  // one key per install

    // ---- the rank refresh at spin counter 45 ----
    GameScene* game = screen<GameScene>();
    // The game screen asked for the rank when it opened; the next ask comes at spin 45.
    ASSERT_TRUE(until([&] { return !rankUpdates.empty(); })) << "no rank when the game screen opened";
    frames(30);
    rankUpdates.clear();
    game->spinCounter = 44;  // as after 43 spins of this session
    sent.clear();
    touch({1243, 800 - 732});  // the spin button
    ASSERT_TRUE(until([&] { return !rankUpdates.empty(); })) << "no rank after the 45th spin";
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "myrank");
    EXPECT_EQ(rankUpdates.front(), "1/1");  // this device is the only one on the board
    ASSERT_TRUE(until([&] { return sent.size() >= 2; }));
    EXPECT_EQ(sent[1], "backup");  // a good rank answer is followed by a backup
    ASSERT_TRUE(until([&] { return !game->isSpinning; }));
    frames(240);  // let any win display finish
    while (game->popupOpen) {  // a win popup, if the reels made one
        ASSERT_TRUE(press("Collect") || press("COLLECT") || press("Continue")) << "a popup is open";
        frames(120);
    }

    // ---- Post Score from the leaderboard ----
    const double postedScore = state()->score;
    touch({560, 800 - 40});  // the leaderboard button
    ASSERT_TRUE(until([] { return leaderboard() != nullptr; }));
    LeaderboardScene* board = leaderboard();
    EXPECT_TRUE(board->postButton->isEnabled());
    type(board->nameBox, "Eve");
    type(board->cityBox, "Oslo");
    type(board->countryBox, "Norway");
    ASSERT_TRUE(press("Post Score"));
    EXPECT_EQ(state()->name, "Eve");
    ASSERT_TRUE(until([&] { return !labelHistory.empty(); }));
    // The score is posted to every board; with no account there is nothing to link, so that is
    // the whole outcome (no "activate" with an empty player id, no "Error!").
    frames(30);
    EXPECT_EQ(labelHistory, (std::vector<std::string>{"Score updated Successfully!"}));

    // ---- the Today and All Time lists show the posted row ----
    auto listShowsEve = [&] {
        if (!board->scoreList || board->listStatusLabel->string() != "") return false;
        for (eng::Ref* r : *board->scoreList) {
            const auto* row = static_cast<score*>(r);
            if (row->name == "Eve") return true;
        }
        return false;
    };
    for (const char* tab : {"Today", "All Time"}) {
        SCOPED_TRACE(tab);
        // "Score updated Successfully!" was the post's own answer: the row is stored already.
        ASSERT_TRUE(press(tab));
        ASSERT_TRUE(until([&] { return board->listStatusLabel->string() == ""; }))
            << board->listStatusLabel->string();
        ASSERT_TRUE(listShowsEve()) << board->scoreList->count() << " rows, none of them Eve's";
        const auto* row = board->scoreList->at<score>(0);
        EXPECT_EQ(row->name, "Eve");
        EXPECT_EQ(row->city, "Oslo");
        EXPECT_EQ(row->country, "Norway");
        EXPECT_EQ(row->points, static_cast<float>(postedScore));
        EXPECT_EQ(board->myRankLabel->string(), "MY RANK: 1/1");
        // And the table draws it.
        eng::TableViewCell* cell = board->scoreTable->cellAtIndex(0);
        ASSERT_NE(cell, nullptr);
        std::vector<std::string> texts;
        for (eng::Node* n : cell->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) texts.push_back(l->string());
        char points[32];
        std::snprintf(points, sizeof points, "%.0f", postedScore);
        EXPECT_EQ(texts, (std::vector<std::string>{"1.", points, "Eve", "Oslo / Norway"}));
    }
    ASSERT_TRUE(press("Submit"));

    // ---- creating an account ----
    ASSERT_TRUE(press("Login"));
    ASSERT_EQ(dialogs().size(), 1u);
    ASSERT_TRUE(press("Signup"));
    frames(1);
    LoginDialog* signup = topDialog();
    ASSERT_EQ(signup->mode, 3);
    type(signup->displayNameBox, "eve online");
    type(signup->userNameBox, "evelyn");
    type(signup->passwordBox, "s3cret!");
    type(signup->emailBox, "eve@example.org");
    ASSERT_TRUE(press("New Account"));
    ASSERT_TRUE(until([&] { return !signup->messageLabel->string().empty(); }));
    EXPECT_EQ(signup->messageLabel->string(), "Account created successfully!");
    ASSERT_TRUE(press("New Account"));  // the same name again: the service's own words
    ASSERT_TRUE(until([&] { return signup->messageLabel->string().rfind("Error - ", 0) == 0; }));
    EXPECT_GT(signup->messageLabel->string().size(), std::string("Error - ").size());
    ASSERT_TRUE(press("Close"));
    frames(1);

    // ---- logging in (a wrong password first) ----
    LoginDialog* login = topDialog();
    ASSERT_EQ(login->mode, 1);
    type(login->userNameBox, "evelyn");
    type(login->passwordBox, "wrong");
    ASSERT_TRUE(press("Login"));
    ASSERT_TRUE(until([&] { return !login->messageLabel->string().empty(); }));
    EXPECT_EQ(login->messageLabel->string(), "User name or Password incorrect!");
    login->passwordBox->setText("");
    type(login->passwordBox, "s3cret!");
    ASSERT_TRUE(press("Login"));
    ASSERT_TRUE(until([] { return dialogs().empty(); })) << login->messageLabel->string();
    EXPECT_TRUE(isHex32(state()->pid));
    EXPECT_EQ(state()->uid, "evelyn");  // kept as typed
    EXPECT_EQ(state()->pwd, "");
    EXPECT_EQ(board->loginButtonLabel->string(), "Logout");
    const std::string pid = state()->pid;

    // ---- backing up ----
    labelHistory.clear();
    ASSERT_TRUE(press("Backup Score"));
    ASSERT_TRUE(until([&] { return !labelHistory.empty() && labelHistory.back() == "Score backedup Successfully!"; }))
        << ::testing::PrintToString(labelHistory);
    EXPECT_EQ(labelHistory, (std::vector<std::string>{"Score updated Successfully!", "Score backedup Successfully!"}));
    ASSERT_TRUE(press("Close"));
    ASSERT_TRUE(until([] { return screen<GameScene>() != nullptr; }));
    eng::SettingsStore::shared().flush();

    // ---- a second install: its own key, the same account, the same score back ----
    TearDown();
    app = nullptr;
    install("install2");
    launch();
    ASSERT_TRUE(until([&] { return isHex32(gameData::getData()->devid) && gameData::getData()->devid != firstKey; }));
    ASSERT_TRUE(until([] { return screen<GameScene>() != nullptr; }));
    frames(30);
    touch({560, 800 - 40});
    ASSERT_TRUE(until([] { return leaderboard() != nullptr; }));
    board = leaderboard();
    labelHistory.clear();
    ASSERT_TRUE(press("Restore Score"));  // logged out: the login form, waiting to restore
    ASSERT_EQ(board->pendingAction, 2);
    login = topDialog();
    ASSERT_NE(login, nullptr);
    type(login->userNameBox, "evelyn");
    type(login->passwordBox, "s3cret!");
    ASSERT_TRUE(press("Login"));
    ASSERT_TRUE(until([&] { return !labelHistory.empty() && labelHistory.back() == "Score restored Successfully!"; }))
        << ::testing::PrintToString(labelHistory);
    EXPECT_EQ(state()->pid, pid);
    EXPECT_EQ(state()->score, postedScore);
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score"), postedScore);

    // ---- editing the profile and fetching it back ----
    ASSERT_TRUE(press("Logout"));
    EXPECT_EQ(state()->pid, "");
    ASSERT_TRUE(press("Login"));
    login = topDialog();
    type(login->userNameBox, "evelyn");
    type(login->passwordBox, "s3cret!");
    ASSERT_TRUE(press("Modify Profile"));
    ASSERT_TRUE(until([] { return dialogs().size() == 2; })) << login->messageLabel->string();
    LoginDialog* edit = topDialog();
    ASSERT_EQ(edit->mode, 5);
    ASSERT_TRUE(until([&] { return !edit->observing; }));  // the profile has come
    EXPECT_EQ(edit->displayNameBox->text(), "eve online");  // kept as typed
    EXPECT_EQ(edit->emailBox->text(), "eve@example.org");  // decrypted by the host
    EXPECT_EQ(edit->passwordBox->text(), "");               // the service never sends one
    edit->cityBox->setText("");
    type(edit->cityBox, "bergen");
    edit->countryBox->setText("");
    type(edit->countryBox, "norge");
    ASSERT_TRUE(press("Modify"));
    ASSERT_TRUE(until([&] { return !edit->messageLabel->string().empty(); }));
    EXPECT_EQ(edit->messageLabel->string(), "Updated successfully!");
    ASSERT_TRUE(press("Close"));
    frames(1);
    // Log in for good, then fetch the profile from the submit screen.
    login = topDialog();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(press("Login"));
    ASSERT_TRUE(until([] { return dialogs().empty(); }));
    board->submitStatusLabel->setString("");  // the edit screen's fetch showed its message here
    labelHistory.clear();
    ASSERT_TRUE(press("Sync Profile"));
    ASSERT_TRUE(until([&] { return !labelHistory.empty(); }));
    EXPECT_EQ(labelHistory.back(), "Successfully fetched profile data!");
    EXPECT_EQ(state()->city, "bergen");
    EXPECT_EQ(state()->country, "norge");
    EXPECT_EQ(board->cityBox->text(), "bergen");
    EXPECT_EQ(board->nameBox->text(), "eve online");

    // Nothing secret reached the server's log.
    std::ifstream serverLog(world.root / "server.log");
    const std::string serverText((std::istreambuf_iterator<char>(serverLog)), std::istreambuf_iterator<char>());
    EXPECT_EQ(serverText.find(pid), std::string::npos);
    EXPECT_EQ(serverText.find("s3cret!"), std::string::npos);

    OnlineRequest::setListener({});
    eng::NotificationCenter::shared().setPostListener({});
}

}  // namespace
