// The score service client: every answer in background (quiet) and screen instances, two
// listeners handling one answer, the backup payload at single precision, restore applying and
// refusing, list answers appending to the shared rows, and the key never reaching the log.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Seams.h"

#include "online/base64.h"
#include "online/score.h"
#include "online_Fixture.h"

namespace quenvar::test {
namespace {

using ScoreClient = OnlineTest;

std::string encoded(const std::string& plain) {
    return base64::base64_encode(plain.data(), static_cast<unsigned>(plain.size()));
}

TEST_F(ScoreClient, QuietDeviceKeyAnswerStoresSavesStopsAndSendsAnEmptyBackup) {
    state()->score = 500;
    LeaderboardScene* client = backgroundClient();
    client->getUniqueKey();
    EXPECT_TRUE(client->quietMode);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/Score.svc/Rest/devid");
    EXPECT_EQ(requests[0].body, R"({"game":"quenvar"})");

    answer("devkey", R"({"status":"success","devid":"0123abcd"})");
    EXPECT_EQ(state()->devid, "0123abcd");
    EXPECT_EQ(eng::SettingsStore::shared().getString("devid"), "0123abcd");
    ASSERT_EQ(requests.size(), 2u) << ::testing::PrintToString(commands());
    EXPECT_EQ(requests[1].command, "backup");
    EXPECT_EQ(requests[1].path, "/Score.svc/Rest/backup");
    EXPECT_EQ(requests[1].body,
              R"({"game":"quenvar","did":"0123abcd","name":"","city":"","cont":"","data":"","scr":500.0})");

    // It has stopped listening: a second key is not taken.
    answer("devkey", R"({"status":"success","devid":"other"})");
    EXPECT_EQ(state()->devid, "0123abcd");
    EXPECT_EQ(requests.size(), 2u);
    // The key never reaches the log, not in the answer lines either.
    EXPECT_TRUE(logs.contains("devkey: ***"));
    for (const std::string& line : logs.lines) EXPECT_EQ(line.find("0123abcd"), std::string::npos) << line;

    // With a key stored there is nothing to ask.
    client->getUniqueKey();
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ScoreClient, FailedDeviceKeyStopsAQuietClient) {
    LeaderboardScene* client = backgroundClient();
    client->getUniqueKey();
    answer("devkey", R"({"status":"Success","devid":"x"})");  // capital S: a failure
    EXPECT_EQ(state()->devid, "");
    answer("devkey", R"({"status":"success","devid":"late"})");
    EXPECT_EQ(state()->devid, "");
    EXPECT_EQ(commands(), (std::vector<std::string>{"devkey"}));
}

TEST_F(ScoreClient, TwoListeningClientsBothHandleOneAnswer) {
    LeaderboardScene* splash = backgroundClient(3);
    LeaderboardScene* game = backgroundClient(-1);
    splash->getUniqueKey();
    game->getUniqueKey();
    answer("devkey", R"({"status":"success","devid":"k1"})");
    EXPECT_EQ(commands(), (std::vector<std::string>{"devkey", "devkey", "backup"}));
    answer("backup", R"({"status":"success"})");  // the second backup goes out after the first
    EXPECT_EQ(commands(), (std::vector<std::string>{"devkey", "devkey", "backup", "backup"}));
    EXPECT_EQ(requests[2].member("data"), "");
    EXPECT_EQ(requests[3].member("did"), "k1");
    answer("devkey", R"({"status":"success","devid":"k2"})");
    EXPECT_EQ(state()->devid, "k1");
    EXPECT_EQ(requests.size(), 4u);
}

TEST_F(ScoreClient, RankAnswersInAQuietClient) {
    struct Case {
        const char* data;
        bool posts;          // "rankupdate" and a backup follow
        bool keepsListening;
    };
    const Case cases[] = {
        {R"({"status":"success","rank":"3/10"})", true, false},
        {R"({"status":"success","rank":""})", false, false},
        {R"({"status":"success"})", false, false},
        {R"({"status":"Success","rank":"3/10"})", false, true},
        {R"({"status":"error","error":"unknown device"})", false, true},
        {"not json", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        gameData::destroyForTests();
        BackupLine::shared().resetForTests();  // each case starts with no backup in flight
        state()->devid = "dev";
        state()->score = 750;
        state()->games = 12;
        requests.clear();
        posts.clear();
        LeaderboardScene* client = backgroundClient(-1);
        client->getMyLeaderboardRank();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/Score.svc/Rest/myrank");
        EXPECT_EQ(requests[0].body, R"({"game":"quenvar","devID":"dev","asc":0,"ahead":2,"report":"all"})");
        answer("myrank", c.data);
        if (c.posts) {
            EXPECT_EQ(postsNamed("rankupdate"), (std::vector<Post>{{"rankupdate", "3/10"}}));
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].body,
                      R"({"game":"quenvar","did":"dev","name":"","city":"","cont":"","data":")" +
                          encoded(R"({"score":750.0,"gamecount":12.0,"sound":"1"})") + R"(","scr":750.0})");
            answer("backup", R"({"status":"success"})");
        } else {
            EXPECT_TRUE(postsNamed("rankupdate").empty());
            EXPECT_EQ(requests.size(), 1u);
        }
        // A listening client answers a later good rank with a backup; a stopped one does not.
        const size_t before = requests.size();
        answer("myrank", R"({"status":"success","rank":"1/1"})");
        EXPECT_EQ(requests.size(), before + (c.keepsListening ? 1 : 0));
        if (c.keepsListening) answer("backup", R"({"status":"success"})");
        // Listening again at the next refresh.
        client->getMyLeaderboardRank();
        answer("myrank", R"({"status":"success","rank":"2/2"})");
        EXPECT_EQ(requests.back().command, "backup");
        for (LeaderboardScene* k : keep) k->release();
        keep.clear();
    }
}

TEST_F(ScoreClient, BackupAboveTwoToThe24IsSinglePrecision) {
    state()->devid = "dev";
    state()->score = 16777217;
    state()->games = 3;
    backgroundClient()->getMyLeaderboardRank();
    answer("myrank", R"({"status":"success","rank":"1/1"})");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].body.find(R"("scr":16777216.0})"), std::string::npos) << requests[1].body;
    EXPECT_EQ(base64::base64_decode(requests[1].member("data")), R"({"score":16777216.0,"gamecount":3.0,"sound":"1"})");
}

TEST_F(ScoreClient, QuietClientLeavesScreenAnswersAlone) {
    state()->devid = "dev";
    state()->score = 100;
    state()->pid = "p1";
    LeaderboardScene* client = backgroundClient();
    client->getMyLeaderboardRank();
    requests.clear();
    answer("backup", R"({"status":"success"})");
    answer("activate", R"({"status":"success"})");
    answer("restore", R"({"status":"success","backup":")" + encoded(R"({"score":9.0})") + "\"}");
    answer("topscores", R"({"status":"success","rank":"1/1","list":[{"name":"a","scr":"5"}]})");
    answer("profile", R"({"status":"success","name":"N","city":"C","cont":"K"})");
    answer("", "");
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(state()->score, 100);
    EXPECT_EQ(state()->name, "");
    EXPECT_TRUE(postsNamed("updateinventory").empty());
}

// ---- a screen-building instance ----

TEST_F(ScoreClient, ScreenAnswerMessages) {
    state()->devid = "dev";
    state()->pid = "p1";
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->submitStatusLabel, nullptr);
    struct Case {
        const char* command;
        std::string data;
        eng::Color3B colour;
        const char* text;
        const char* follows;  // the request sent next, "" for none
    };
    const std::string cut = std::string(102399, 'x');
    const Case cases[] = {
        {"backup", R"({"status":"success"})", eng::colors::green, "Score updated Successfully!", "activate"},
        {"backup", R"({"status":"fail"})", eng::colors::red, "Error!", ""},
        {"activate", R"({"status":"success"})", eng::colors::green, "Score backedup Successfully!", ""},
        {"activate", R"({"status":"Success"})", eng::colors::red, "Error!", ""},
        {"restore", R"({"status":"error"})", eng::colors::red, "Error!", ""},
        {"restore", "[]", eng::colors::red, "Error!", ""},
        {"profile", R"({"status":"error"})", eng::colors::red, "Error! while retrieving profile", ""},
        {"profile", R"({"status":"success","name":"Ann","city":"Oslo","cont":"Norway"})", eng::colors::green,
         "Successfully fetched profile data!", ""},
        {"devkey", R"({"status":"error"})", eng::colors::red, "Error in registering app", ""},
        {"backup", "", eng::colors::red, "Error! unable to connect", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.data);
        board->submitStatusLabel->setString("");
        board->submitStatusLabel->setColor(eng::colors::white);
        if (std::string(c.command) == "backup") {
            board->postPending = false;  // the last row's activate is not answered
            board->submitCallback(nullptr);  // the answer below is this post's
        }
        requests.clear();
        answer(c.command, c.data);
        EXPECT_EQ(board->submitStatusLabel->string(), c.text);
        EXPECT_EQ(board->submitStatusLabel->color(), c.colour);
        if (*c.follows) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].command, c.follows);
            EXPECT_EQ(requests[0].body, R"({"game":"quenvar","did":"dev","pid":"p1"})");
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
    // The profile answer stored the fields and filled the boxes.
    EXPECT_EQ(state()->name, "Ann");
    EXPECT_EQ(state()->city, "Oslo");
    EXPECT_EQ(state()->country, "Norway");
    EXPECT_EQ(eng::SettingsStore::shared().getString("country"), "Norway");
    EXPECT_EQ(board->nameBox->text(), "Ann");
    EXPECT_EQ(board->countryBox->text(), "Norway");

    // A payload cut at the buffer does not parse: the connection message.
    board->submitStatusLabel->setString("");
    eng::NotificationCenter::shared().post("httpresponse", eng::Text::createWithString("{\"data\":\"{\\\"status" + cut));
    EXPECT_EQ(board->submitStatusLabel->string(), "Error! unable to connect");
}

TEST_F(ScoreClient, SubmitScreenWithoutKeyAsksForOneAndEnablesItsButtons) {
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->postButton->isEnabled());
    EXPECT_FALSE(board->backupButton->isEnabled());
    EXPECT_EQ(commands(), (std::vector<std::string>{"devkey"}));
    EXPECT_FALSE(board->quietMode);
    answer("devkey", R"({"status":"success","devid":"k9"})");
    EXPECT_TRUE(board->postButton->isEnabled());
    EXPECT_TRUE(board->backupButton->isEnabled());
    EXPECT_EQ(state()->devid, "k9");
    EXPECT_EQ(commands(), (std::vector<std::string>{"devkey"}));  // no backup from a screen instance
    // Still listening: a list answer arrives later.
    board->todayCallback(nullptr);
    answer("topscores", R"({"status":"success","rank":"","list":[]})");
    EXPECT_EQ(board->listStatusLabel->string(), "");
}

TEST_F(ScoreClient, TopScoresAppendToTheSharedList) {
    state()->devid = "dev";
    LeaderboardScene* board = openLeaderboard();
    board->todayCallback(nullptr);
    ASSERT_NE(board->scoreList, nullptr);
    EXPECT_EQ(board->listStatusLabel->string(), "Loading info...");
    std::string ten = R"({"status":"success","rank":"","list":[)";
    for (int i = 0; i < 10; ++i) ten += std::string(i ? "," : "") + R"({"name":"n","pid":"p","city":"c","cont":"k","scr":"10"})";
    ten += "]}";
    answer("topscores", ten);
    EXPECT_EQ(board->scoreList->count(), 10u);
    EXPECT_EQ(board->myRankLabel->string(), "MY RANK: ");  // an empty rank leaves it
    answer("topscores", R"({"status":"success","rank":"12/13","list":[)"
                        R"({"name":"Ann","pid":"p1","city":"Oslo","cont":"Norway","scr":"1500"},)"
                        R"({"name":"NoPid","city":"","cont":"","scr":"77.9abc"},)"
                        R"({"name":"NoScore","pid":"p3"}]})");
    ASSERT_EQ(board->scoreList->count(), 13u);
    const auto* ann = board->scoreList->at<score>(10);
    EXPECT_EQ(ann->name, "Ann");
    EXPECT_EQ(ann->pid, "p1");
    EXPECT_EQ(ann->city, "Oslo");
    EXPECT_EQ(ann->country, "Norway");
    EXPECT_EQ(ann->points, 1500.0f);
    EXPECT_EQ(board->scoreList->at<score>(11)->pid, "");
    EXPECT_EQ(board->scoreList->at<score>(11)->points, 0.0f);  // "77.9abc" is not a number
    EXPECT_EQ(board->scoreList->at<score>(12)->points, 0.0f);
    EXPECT_EQ(board->myRankLabel->string(), "MY RANK: 12/13");
    EXPECT_EQ(board->listStatusLabel->string(), "");
    EXPECT_EQ(board->scoreTable->cellAtIndex(0) != nullptr, true);

    answer("topscores", R"({"status":"failed"})");
    EXPECT_EQ(board->listStatusLabel->string(), "Error! while retrieving list");
    EXPECT_EQ(board->listStatusLabel->color(), eng::colors::red);
    answer("topscores", "");
    EXPECT_EQ(board->listStatusLabel->string(), "Error! unable to connect");
}

TEST_F(ScoreClient, ARowsScoreIsReadAsPlainDecimalOnly) {
    state()->devid = "dev";
    LeaderboardScene* board = openLeaderboard();
    board->todayCallback(nullptr);
    struct Case { const char* scr; float points; };
    const std::string tooLong(400, '9');
    const Case cases[] = {{"1500", 1500}, {"-5", -5}, {"12.5", 12.5f}, {"0x1F", 0}, {"nan", 0}, {"inf", 0},
                          {"1e400", 0}, {"1e3", 0}, {" 7", 0}, {"7 ", 0}, {"", 0}, {".5", 0}, {"5.", 0},
                          {"+5", 0}, {tooLong.c_str(), 0}};
    std::string list = R"({"status":"success","rank":"","list":[)";
    for (size_t i = 0; i < std::size(cases); ++i) {
        list += std::string(i ? "," : "") + R"({"name":"n","scr":")" + cases[i].scr + "\"}";
    }
    answer("topscores", list + "]}");
    ASSERT_EQ(board->scoreList->count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(board->scoreList->at<score>(i)->points, cases[i].points) << cases[i].scr;
    }
}

TEST_F(ScoreClient, RestoreAppliesABackup) {
    state()->devid = "dev";
    state()->pid = "p1";
    state()->score = 10;
    state()->sound = true;
    LeaderboardScene* board = openLeaderboard();
    board->restoreCallback(nullptr);
    EXPECT_EQ(requests.back().command, "restore");
    EXPECT_EQ(requests.back().body, R"({"game":"quenvar","pid":"p1"})");
    answer("restore", R"({"status":"success","backup":")" + encoded(R"({"score":1234.0,"gamecount":7.9,"sound":"0"})") +
                          "\"}");
    EXPECT_EQ(state()->score, 1234);
    EXPECT_EQ(state()->games, 7);
    EXPECT_FALSE(state()->sound);
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score"), 1234);
    EXPECT_EQ(postsNamed("updateinventory"), (std::vector<Post>{{"updateinventory", "1234"}}));
    EXPECT_EQ(board->submitStatusLabel->string(), "Score restored Successfully!");
    EXPECT_EQ(board->submitStatusLabel->color(), eng::colors::green);

    // Only "score" is needed: the game count reads 0 and the sound stays on. (Fewer coins than
    // the player holds: the restore asks first.)
    answer("restore", R"({"status":"success","backup":")" + encoded(R"({"score":5.5})") + "\"}");
    ASSERT_TRUE(press(board, "Yes"));
    EXPECT_EQ(state()->score, 5.5);
    EXPECT_EQ(state()->games, 0);
    EXPECT_TRUE(state()->sound);
}

TEST_F(ScoreClient, ARestoreWithFewerCoinsAsksBeforeReplacingThem) {
    state()->devid = "dev";
    state()->pid = "p1";
    state()->score = 273811;
    LeaderboardScene* board = openLeaderboard();
    const std::string fewer = R"({"status":"success","backup":")" +
                              encoded(R"({"score":76961.0,"gamecount":9.0,"sound":"1"})") + "\"}";
    board->restoreCallback(nullptr);
    answer("restore", fewer);
    EXPECT_EQ(state()->score, 273811);  // nothing replaced yet
    ASSERT_NE(board->replaceBox, nullptr);
    std::vector<std::string> texts;
    for (eng::Node* n : board->replaceBox->children()) {
        if (auto* label = dynamic_cast<eng::TextLabel*>(n)) texts.push_back(label->string());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Replace 273811 coins with 76961?", "Yes", "No"}));
    board->restoreCallback(nullptr);  // while it asks, Restore Score sends nothing more
    EXPECT_EQ(requests.size(), 1u);
    ASSERT_TRUE(press(board, "No"));
    EXPECT_EQ(board->replaceBox, nullptr);
    EXPECT_EQ(state()->score, 273811);
    EXPECT_EQ(eng::SettingsStore::shared().getDouble("score", -1), -1);  // nothing written
    EXPECT_TRUE(postsNamed("updateinventory").empty());

    board->restoreCallback(nullptr);
    EXPECT_EQ(requests.size(), 2u);
    answer("restore", fewer);
    ASSERT_TRUE(press(board, "Yes"));
    EXPECT_EQ(state()->score, 76961);
    EXPECT_EQ(board->submitStatusLabel->string(), "Score restored Successfully!");

    // More or as many coins: restored at once, as before.
    board->restoreCallback(nullptr);
    answer("restore", R"({"status":"success","backup":")" + encoded(R"({"score":76961.0})") + "\"}");
    EXPECT_EQ(board->replaceBox, nullptr);
    EXPECT_EQ(board->submitStatusLabel->string(), "Score restored Successfully!");
}

TEST_F(ScoreClient, ButtonsThatSendRequestsWaitForTheirAnswer) {
    state()->devid = "dev";
    state()->pid = "p1";
    LeaderboardScene* board = openLeaderboard();
    auto named = [this](const std::string& command) {
        int n = 0;
        for (const auto& r : requests) n += r.command == command ? 1 : 0;
        return n;
    };
    board->submitCallback(nullptr);
    board->submitCallback(nullptr);  // Post Score twice: one backup
    board->backupCallback(nullptr);  // Backup Score meanwhile: nothing either
    EXPECT_EQ(named("backup"), 1);
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(named("activate"), 1);
    board->submitCallback(nullptr);  // the activate is not answered yet
    EXPECT_EQ(named("backup"), 1);
    answer("activate", R"({"status":"success"})");
    board->submitCallback(nullptr);
    EXPECT_EQ(named("backup"), 2);
    answer("backup", "");  // no answer will come: the button works again
    board->submitCallback(nullptr);
    EXPECT_EQ(named("backup"), 3);

    board->restoreCallback(nullptr);
    board->restoreCallback(nullptr);
    EXPECT_EQ(named("restore"), 1);
    answer("restore", R"({"status":"error"})");
    board->restoreCallback(nullptr);
    EXPECT_EQ(named("restore"), 2);
}

TEST_F(ScoreClient, RestoreRefusesABackupItCannotRead) {
    state()->devid = "dev";
    state()->pid = "p1";
    state()->score = 321;
    state()->games = 4;
    LeaderboardScene* board = openLeaderboard();
    const std::vector<std::string> bad = {encoded("not json"), encoded(R"({"gamecount":3.0,"sound":"0"})"),
                                          encoded("[1,2]"), encoded(R"({"score":"12"})"), "", "%%%",
                                          // Not a balance a double holds exactly, or not one at all.
                                          encoded(R"({"score":-1.0})"), encoded(R"({"score":1e16})"),
                                          encoded(R"({"score":1e400})"), encoded(R"({"score":NaN})"),
                                          encoded(R"({"score":Infinity})")};
    for (const std::string& backup : bad) {
        SCOPED_TRACE(backup);
        board->submitStatusLabel->setString("");
        answer("restore", R"({"status":"success","backup":")" + backup + "\"}");
        EXPECT_EQ(state()->score, 321);
        EXPECT_EQ(state()->games, 4);
        EXPECT_EQ(board->submitStatusLabel->string(), "Error!");
        EXPECT_EQ(board->submitStatusLabel->color(), eng::colors::red);
    }
    EXPECT_TRUE(postsNamed("updateinventory").empty());
}

// Both listening instances answer the game screen's rank with a backup of their own; those are
// background backups: they go out one after the other, and the screen shows nothing of them.
TEST_F(ScoreClient, OpenScreenAlsoHandlesTheGameScreensRankAnswer) {
    state()->devid = "dev";
    state()->pid = "p1";
    LeaderboardScene* background = backgroundClient(-1);
    LeaderboardScene* board = openLeaderboard();
    background->getMyLeaderboardRank();
    requests.clear();
    answer("myrank", R"({"status":"success","rank":"4/9"})");
    EXPECT_EQ(postsNamed("rankupdate").size(), 2u);  // one per listening instance
    EXPECT_EQ(commands(), (std::vector<std::string>{"backup"}));
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(commands(), (std::vector<std::string>{"backup", "backup"}));
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(board->submitStatusLabel->string(), "");
    EXPECT_EQ(commands(), (std::vector<std::string>{"backup", "backup"}));
}

// Quiet for a while (the account dialog's login check), the screen's own instance still goes on
// listening after the answers that end a background client's wait.
TEST_F(ScoreClient, TheScreenKeepsListeningAfterAQuietAnswer) {
    struct Case {
        const char* command;
        const char* data;
        int backups;  // the background backups the answer makes, answered before the post's
    };
    const Case cases[] = {
        {"myrank", R"({"status":"success","rank":"3/9"})", 1},
        {"myrank", R"({"status":"success","rank":""})", 0},
        {"devkey", R"({"status":"success","devid":"dev"})", 1},
        {"devkey", R"({"status":"error"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.data);
        state()->devid = "dev";
        LeaderboardScene* board = openLeaderboard();
        board->quietMode = true;
        answer(c.command, c.data);
        board->quietMode = false;
        board->submitCallback(nullptr);
        for (int i = 0; i < c.backups; ++i) answer("backup", R"({"status":"success"})");
        EXPECT_EQ(board->submitStatusLabel->string(), "");
        answer("backup", R"({"status":"success"})");
        EXPECT_EQ(board->submitStatusLabel->string(), "Score updated Successfully!");
        eng::Director::shared().reset();
        step.frames(1);
    }
}

// Logged out, Post Score posts to every board: that is the whole outcome, with no "activate"
// for a player id there is not.
TEST_F(ScoreClient, AnonymousPostScoreReportsThePostItself) {
    state()->devid = "dev";
    state()->pid = "";
    LeaderboardScene* board = openLeaderboard();
    ASSERT_TRUE(press(board, "Post Score"));
    EXPECT_EQ(commands(), (std::vector<std::string>{"backup"}));
    requests.clear();
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(board->submitStatusLabel->string(), "Score updated Successfully!");
    EXPECT_EQ(board->submitStatusLabel->color(), eng::colors::green);
    EXPECT_TRUE(requests.empty());
    // Logged in, the post is linked to the account as before.
    state()->pid = "p1";
    ASSERT_TRUE(press(board, "Post Score"));
    requests.clear();
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(commands(), (std::vector<std::string>{"activate"}));
}

// The rank refresh's backups (the game screen's, and the open screen's own) are answered
// before the post that was made after them: only the post's own answer tells the player
// whether the post worked, and nothing is shown before it.
TEST_F(ScoreClient, PostScoreShowsItsOwnAnswerNotTheRankRefreshs) {
    struct Case {
        const char* postAnswer;
        const char* text;
        eng::Color3B colour;
        bool activates;
    };
    const Case cases[] = {
        {R"({"status":"success"})", "Score updated Successfully!", eng::colors::green, true},
        {R"({"status":"error","error":"busy"})", "Error!", eng::colors::red, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.postAnswer);
        state()->devid = "dev";
        state()->pid = "p1";
        state()->score = 100;
        LeaderboardScene* background = backgroundClient(-1);
        LeaderboardScene* board = openLeaderboard();
        state()->score = 200;  // the post sends the 100 its screen shows: that tells it apart
        background->getMyLeaderboardRank();
        answer("myrank", R"({"status":"success","rank":"4/9"})");
        board->nameBox->setText("Eve");
        ASSERT_TRUE(press(board, "Post Score"));
        // Answer every backup in the order sent: the rank refresh's succeed, then the post's.
        size_t answered = 0;
        bool postAnswered = false;
        while (!postAnswered) {
            std::vector<Request> backups;
            for (const Request& r : requests)
                if (r.command == "backup") backups.push_back(r);
            ASSERT_LT(answered, backups.size()) << "a backup waits for an answer that came";
            const bool isPost = backups[answered].body.find(R"("scr":100.0})") != std::string::npos;
            ++answered;
            if (!isPost) {
                answer("backup", R"({"status":"success"})");
                EXPECT_EQ(board->submitStatusLabel->string(), "") << "shown before the post was answered";
                const std::vector<std::string> sent = commands();
                EXPECT_EQ(std::count(sent.begin(), sent.end(), "activate"), 0);
                continue;
            }
            const size_t before = requests.size();
            answer("backup", c.postAnswer);
            postAnswered = true;
            EXPECT_EQ(board->submitStatusLabel->string(), c.text);
            EXPECT_EQ(board->submitStatusLabel->color(), c.colour);
            EXPECT_EQ(requests.size(), before + (c.activates ? 1 : 0));
            if (c.activates) {
                EXPECT_EQ(requests.back().command, "activate");
            }
        }
        eng::Director::shared().reset();
        step.frames(1);
        requests.clear();
    }
}

// Backups reach the service one at a time, in the order they were made, so an older balance
// can never be stored after a newer one. While one waits for its answer, a newer background
// backup replaces an older one not yet sent (it carries the newer state); a player's is kept.
TEST_F(ScoreClient, BackupsGoOutOneAtATimeNewestLast) {
    state()->devid = "dev";
    LeaderboardScene* background = backgroundClient(-1);
    auto refresh = [&](double coins) {
        state()->score = coins;
        background->getMyLeaderboardRank();
        answer("myrank", R"({"status":"success","rank":"1/1"})");
    };
    auto backupScores = [&] {
        std::vector<std::string> out;
        for (const Request& r : requests) {
            if (r.command != "backup") continue;
            const size_t at = r.body.find("\"scr\":");
            out.push_back(r.member("name") + "@" + r.body.substr(at + 6, r.body.size() - at - 7));
        }
        return out;
    };
    refresh(100);
    EXPECT_EQ(backupScores(), (std::vector<std::string>{"@100.0"}));
    refresh(200);
    refresh(300);  // the 200 one has not gone out: this one replaces it
    EXPECT_EQ(backupScores(), (std::vector<std::string>{"@100.0"}));
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(backupScores(), (std::vector<std::string>{"@100.0", "@300.0"}));

    // A player's post waits its turn and is never replaced by a later background one.
    LeaderboardScene* board = openLeaderboard();
    board->nameBox->setText("Eve");
    ASSERT_TRUE(press(board, "Post Score"));
    refresh(400);
    refresh(500);
    EXPECT_EQ(backupScores(), (std::vector<std::string>{"@100.0", "@300.0"}));
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(backupScores().back(), "Eve@300.0");  // the score shown when the screen opened
    EXPECT_EQ(board->submitStatusLabel->string(), "");  // that answer was the 300 one's
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(board->submitStatusLabel->string(), "Score updated Successfully!");
    const std::vector<std::string> all = backupScores();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all.back(), "Eve@500.0");  // the last sent carries the newest balance
    answer("backup", R"({"status":"success"})");
    EXPECT_EQ(backupScores().size(), all.size());  // nothing more was waiting
}

// A background backup that waits its turn backs up the state of when it goes out: coins
// restored meanwhile are what it carries, not the older balance of when it was made (that one
// would become the account's newest backup, and the next restore would bring it back).
TEST_F(ScoreClient, AWaitingBackgroundBackupCarriesTheStateWhenItGoesOut) {
    state()->devid = "dev";
    state()->pid = "p1";
    state()->score = 100;
    state()->games = 5;
    LeaderboardScene* background = backgroundClient(-1);
    background->getMyLeaderboardRank();
    answer("myrank", R"({"status":"success","rank":"1/1"})");  // its backup is in flight
    LeaderboardScene* board = openLeaderboard();
    state()->score = 150;
    background->getMyLeaderboardRank();
    answer("myrank", R"({"status":"success","rank":"1/1"})");  // these wait
    ASSERT_TRUE(press(board, "Restore Score"));
    answer("restore", R"({"status":"success","backup":")" + encoded(R"({"score":900.0,"gamecount":40.0})") + "\"}");
    ASSERT_EQ(state()->score, 900);
    requests.clear();
    answer("backup", R"({"status":"success"})");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].member("data"), encoded(R"({"score":900.0,"gamecount":40.0,"sound":"1"})"));
    EXPECT_NE(requests[0].body.find(R"("scr":900.0})"), std::string::npos) << requests[0].body;
}

// The screen is quiet while the account dialog checks a login; the answers of its own requests
// that come meanwhile show nothing, but its buttons work again afterwards.
TEST_F(ScoreClient, AnswersWhileTheScreenIsQuietFreeItsButtons) {
    struct Case {
        const char* button;
        const char* command;
        const char* data;
    };
    const Case cases[] = {
        {"Post Score", "backup", R"({"status":"success"})"},
        {"Post Score", "backup", R"({"status":"error"})"},
        {"Backup Score", "backup", R"({"status":"success"})"},
        {"Restore Score", "restore", R"({"status":"error"})"},
        {"Restore Score", "restore", R"({"status":"success","backup":"e30="})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.data);
        state()->devid = "dev";
        state()->pid = "p1";
        LeaderboardScene* board = openLeaderboard();
        requests.clear();
        ASSERT_TRUE(press(board, c.button));
        ASSERT_EQ(commands(), (std::vector<std::string>{c.command}));
        board->quietMode = true;
        answer(c.command, c.data);
        board->quietMode = false;
        EXPECT_EQ(board->submitStatusLabel->string(), "");
        EXPECT_EQ(commands(), (std::vector<std::string>{c.command}));  // nothing follows
        ASSERT_TRUE(press(board, c.button));
        EXPECT_EQ(commands(), (std::vector<std::string>{c.command, c.command})) << "the button stayed dead";
        eng::Director::shared().reset();
        step.frames(1);
        BackupLine::shared().resetForTests();
    }
}

// A backup whose answer never comes holds the next one back only for a while: after a minute
// the next one goes out, so backups never stop for the rest of the session.
TEST_F(ScoreClient, ABackupNeverAnsweredHoldsTheNextOneBackOnlyAMinute) {
    int64_t now = 1'000'000;
    eng::setWallClock([&] { return now; });
    state()->devid = "dev";
    LeaderboardScene* background = backgroundClient(-1);
    auto refresh = [&] {
        background->getMyLeaderboardRank();
        answer("myrank", R"({"status":"success","rank":"1/1"})");
    };
    auto backups = [&] {
        const std::vector<std::string> sent = commands();
        return std::count(sent.begin(), sent.end(), "backup");
    };
    refresh();
    EXPECT_EQ(backups(), 1);
    now += 59;
    refresh();
    EXPECT_EQ(backups(), 1);
    now += 2;
    refresh();
    EXPECT_EQ(backups(), 2);
    eng::setWallClock({});
}

TEST_F(ScoreClient, PostScoreSendsTheShownScoreAndTheCurrentPayload) {
    state()->devid = "dev";
    state()->score = 500;
    state()->games = 2;
    LeaderboardScene* board = openLeaderboard();
    state()->score = 800;  // play went on under the screen
    board->nameBox->setText("Ann");
    board->cityBox->setText("Oslo");
    board->countryBox->setText("Norway");
    requests.clear();
    ASSERT_TRUE(press(board, "Post Score"));
    EXPECT_EQ(state()->name, "Ann");
    EXPECT_EQ(eng::SettingsStore::shared().getString("city"), "Oslo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"game":"quenvar","did":"dev","name":"Ann","city":"Oslo","cont":"Norway","data":")" +
                                    encoded(R"({"score":800.0,"gamecount":2.0,"sound":"1"})") + R"(","scr":500.0})");
}

}  // namespace
}  // namespace quenvar::test
