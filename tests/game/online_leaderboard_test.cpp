// The leaderboard screens: tabs and their one-time list requests, the shared row list, the
// submit screen's buttons logged in and out, the account dialog hand-over through
// "enabledisbalelead" and "userloggedin", the table cells, the edit-box limits and leaving.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "online/LoginDialog.h"
#include "online/score.h"
#include "online_Fixture.h"

namespace quenvar::test {
namespace {

// Drives the leaderboard scene through button presses, direct callbacks, canned answers and raw
// notifications, then checks what it sends, shows and stores. The board pointer stays null until a
// test opens the board, either alone or pushed over another scene, so opening comes before any use
// of it. Player state that the board should show from the start, such as a player id or a name, is
// set before opening. Recorded requests pile up during a test, so they are cleared wherever a
// later step counts only its own.
class LeaderboardScreens : public OnlineTest {
protected:
    LeaderboardScene* board = nullptr;
    // The device id set here is the "did" value expected in the bodies of the list requests.
    void SetUp() override {
        OnlineTest::SetUp();
        state()->devid = "dev";
    }
    void open() {
        board = openLeaderboard();
        ASSERT_NE(board, nullptr);
    }
    // Keeps the last match among the board's children, so of several dialogs it gives the one
    // latest in the child list, and null when there is none.
    LoginDialog* dialogOnTop() const {
        LoginDialog* found = nullptr;
        for (eng::Node* c : board->children())
            if (auto* d = dynamic_cast<LoginDialog*>(c)) found = d;
        return found;
    }
    // True only when both nodes show, so a false result does not prove that both are hidden.
    bool submitNodesVisible() const { return board->nameBox->isVisible() && board->postButton->isVisible(); }
    // Opens the board as the game does, pushed over a scene already running; gives that scene.
    eng::Scene* pushOverAScene() {
        eng::Scene* below = eng::Scene::create();
        eng::Director::shared().runWithScene(below);
        step.frames(1);
        eng::Director::shared().pushScene(LeaderboardScene::scene());
        step.frames(1);
        // The cast gives null if the scene's first child is not the board, so callers assert on
        // board before they use it.
        board = dynamic_cast<LeaderboardScene*>(eng::Director::shared().runningScene()->children().front());
        return below;
    }
};

TEST_F(LeaderboardScreens, OpensOnSubmitAndEachListAsksOnce) {
    open();
    EXPECT_EQ(board->currentScreen, 0);
    EXPECT_EQ(board->selectedTab, board->submitTab);
    EXPECT_EQ(board->submitTab->normalImage()->file(), "leaderboard/button1.png");  // drawn pressed
    EXPECT_EQ(board->todayTab->normalImage()->file(), "leaderboard/button3.png");
    EXPECT_TRUE(requests.empty());  // a key is stored: nothing to ask

    // The id is the value currentScreen takes for that tab. Ahead Players and All Time both ask
    // for the "all" report and differ only in "cat", 2 against 1.
    struct Case {
        const char* tab;
        int id;
        const char* body;
    };
    const Case cases[] = {
        {"Today", 1, R"({"game":"quenvar","report":"daily","did":"dev","count":10,"asc":0,"cat":1})"},
        {"Week", 2, R"({"game":"quenvar","report":"weekly","did":"dev","count":10,"asc":0,"cat":1})"},
        {"Ahead Players", 3, R"({"game":"quenvar","report":"all","did":"dev","count":10,"asc":0,"cat":2})"},
        {"All Time", 4, R"({"game":"quenvar","report":"all","did":"dev","count":10,"asc":0,"cat":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Cleared for each tab, so the count of one below covers just this tab's two presses.
        requests.clear();
        ASSERT_TRUE(press(board, c.tab));
        ASSERT_TRUE(press(board, c.tab));  // twice: one request
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, "/Score.svc/Rest/topscores");
        EXPECT_EQ(requests[0].body, c.body);
        EXPECT_EQ(board->currentScreen, c.id);
        EXPECT_EQ(board->selectedTab->normalImage()->file(), "leaderboard/button1.png");
        EXPECT_FALSE(submitNodesVisible());
    }
    // Back on Submit: the old nodes again, no request, the previous tab drawn normal.
    requests.clear();
    ASSERT_TRUE(press(board, "Submit"));
    EXPECT_TRUE(submitNodesVisible());
    EXPECT_TRUE(requests.empty());
    // All Time was the last tab the loop selected, so it is the one that must lose its pressed
    // look.
    EXPECT_EQ(board->allTimeTab->normalImage()->file(), "leaderboard/button3.png");
}

TEST_F(LeaderboardScreens, ANewListScreenEmptiesTheSharedRows) {
    open();
    board->todayCallback(nullptr);
    // Kept because scoreTable points to another table once Week opens, and the old one is still
    // examined after that.
    eng::TableView* today = board->scoreTable;
    answer("topscores", R"({"status":"success","rank":"","list":[{"name":"a","scr":"1"},{"name":"b","scr":"2"}]})");
    ASSERT_EQ(board->scoreList->count(), 2u);
    // Makes sure the old table has drawn its rows before the switch, as the check on its kept cell
    // depends on that.
    ASSERT_NE(today->cellAtIndex(1), nullptr);
    board->weekCallback(nullptr);
    EXPECT_EQ(board->scoreList->count(), 0u);
    EXPECT_NE(board->scoreTable, today);
    EXPECT_NE(today->cellAtIndex(0), nullptr);  // Today keeps the cells it drew
    // The count comes from the shared row list, which the switch emptied, so the new table starts
    // with no rows until its own answer arrives.
    EXPECT_EQ(board->numberOfCellsInTableView(board->scoreTable), 0);
}

TEST_F(LeaderboardScreens, TableCells) {
    open();
    board->todayCallback(nullptr);
    answer("topscores", R"({"status":"success","rank":"","list":[)"
                        R"({"name":"Ann","city":"Oslo","cont":"Norway","scr":"1500"},{"name":"Bo","scr":"7"}]})");
    // Gathers label texts in child order, so the expected lists below also fix the order in which
    // a cell adds its labels.
    auto texts = [](eng::TableViewCell* cell) {
        std::vector<std::string> out;
        for (eng::Node* n : cell->children())
            if (auto* l = dynamic_cast<eng::TextLabel*>(n)) out.push_back(l->string());
        return out;
    };
    // Relies on the stripe being the cell's first child; the static cast does not check that it is
    // a sprite.
    auto stripe = [](eng::TableViewCell* cell) { return static_cast<eng::Sprite*>(cell->children().front())->file(); };
    eng::TableViewCell* first = board->tableCellAtIndex(board->scoreTable, 0);
    eng::TableViewCell* second = board->tableCellAtIndex(board->scoreTable, 1);
    // Index 5 lies past the two rows received. The board still returns a cell, holding its stripe
    // and no labels.
    eng::TableViewCell* outside = board->tableCellAtIndex(board->scoreTable, 5);
    EXPECT_EQ(stripe(first), "leaderboard/liststripe2.png");
    EXPECT_EQ(stripe(second), "leaderboard/liststripe1.png");
    EXPECT_EQ(texts(first), (std::vector<std::string>{"1.", "1500", "Ann", "Oslo / Norway"}));
    // The rank is the index plus one, so index 1 shows "2.". Bo's row has no city or country,
    // which leaves only the separator between two empty texts.
    EXPECT_EQ(texts(second), (std::vector<std::string>{"2.", "7", "Bo", " / "}));
    EXPECT_TRUE(texts(outside).empty());
    EXPECT_EQ(outside->childCount(), 1u);
    EXPECT_EQ(board->tableCellSizeForIndex(board->scoreTable, 0), eng::Size(730, 65));
}

TEST_F(LeaderboardScreens, BackupWhileLoggedOutGoesThroughTheLoginForm) {
    state()->score = 640;
    open();
    ASSERT_TRUE(press(board, "Backup Score"));
    // Payload "0" goes with hiding the submit screen's nodes, and "1", posted at the end of this
    // test, with showing them again.
    EXPECT_EQ(postsNamed("enabledisbalelead"), (std::vector<Post>{{"enabledisbalelead", "0"}}));
    EXPECT_FALSE(submitNodesVisible());
    EXPECT_TRUE(board->submitTab->isVisible());  // the tabs stay
    LoginDialog* dialog = dialogOnTop();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(board->loginDialog, dialog);
    EXPECT_EQ(dialog->mode, 1);
    EXPECT_EQ(dialog->parentScreen, board);
    EXPECT_TRUE(board->popupOpen);
    // The pressed action is remembered as a number until login: 3 for backup here, 2 for restore
    // and 1 for sync in the next test, -1 for none.
    EXPECT_EQ(board->pendingAction, 3);
    EXPECT_EQ(dialog->position(), eng::Vec2(424, 40));
    EXPECT_TRUE(requests.empty());

    state()->pid = "p5";  // what the dialog stores before it tells the scene
    postRaw("userloggedin", "1");
    EXPECT_EQ(board->loginButtonLabel->string(), "Logout");
    // No second press is needed: the login notification itself sends the backup that was waiting.
    ASSERT_EQ(commands(), (std::vector<std::string>{"backup"}));
    EXPECT_NE(requests[0].body.find(R"("scr":640.0)"), std::string::npos);
    postRaw("enabledisbalelead", "1");
    EXPECT_TRUE(submitNodesVisible());
}

TEST_F(LeaderboardScreens, PendingActionsRunWhateverTheLoginPayload) {
    open();
    board->restoreCallback(nullptr);  // logged out: the form, waiting to restore
    EXPECT_EQ(board->pendingAction, 2);
    postRaw("userloggedin", "0");
    EXPECT_EQ(board->loginButtonLabel->string(), "Login");
    ASSERT_EQ(commands(), (std::vector<std::string>{"restore"}));
    // No player id was stored before this notification, so the restore goes out with an empty
    // "pid".
    EXPECT_EQ(requests[0].body, R"({"game":"quenvar","pid":""})");

    requests.clear();
    board->syncCallback(nullptr);
    EXPECT_EQ(board->pendingAction, 1);
    // Stored before the notification is posted, because the profile request takes the id from the
    // state at that moment.
    state()->pid = "p2";
    postRaw("userloggedin", "1");
    ASSERT_EQ(commands(), (std::vector<std::string>{"profile"}));
    EXPECT_EQ(requests[0].path, "/users.svc/Rest/profile1");
    EXPECT_EQ(requests[0].body, R"({"pid":"p2"})");

    requests.clear();
    // With no action waiting, a login notification must send nothing, even though a player id is
    // stored.
    board->pendingAction = -1;
    postRaw("userloggedin", "1");
    EXPECT_TRUE(requests.empty());
}

TEST_F(LeaderboardScreens, LoginAndLogout) {
    open();
    EXPECT_EQ(board->loginButtonLabel->string(), "Login");
    ASSERT_TRUE(press(board, "Login"));
    LoginDialog* dialog = dialogOnTop();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->position(), eng::Vec2(424, 70));  // the login form sits 30 points higher
    // A plain login leaves nothing to run afterwards, unlike the form opened by Backup, Restore or
    // Sync.
    EXPECT_EQ(board->pendingAction, -1);
    dialog->closeCallback(nullptr);
    // The closed dialog is looked for only after a frame has run.
    step.frames(1);
    EXPECT_EQ(dialogOnTop(), nullptr);
    EXPECT_TRUE(submitNodesVisible());
    EXPECT_FALSE(board->popupOpen);

    state()->pid = "p1";
    // Writes the id to the settings store first, so that finding it empty there after Logout shows
    // that the logout was saved too.
    gameData::getData()->save();
    // Calls the handler directly to turn the button's label to "Logout", the label the next press
    // looks for.
    board->userloggedin(eng::Text::createWithString("1"));
    ASSERT_TRUE(press(board, "Logout"));
    EXPECT_EQ(state()->pid, "");
    EXPECT_EQ(eng::SettingsStore::shared().getString("pid"), "");
    EXPECT_EQ(board->loginButtonLabel->string(), "Login");
    EXPECT_EQ(dialogOnTop(), nullptr);
    EXPECT_TRUE(requests.empty());
}

TEST_F(LeaderboardScreens, LoggedInButtonsSendAtOnce) {
    state()->pid = "p1";
    state()->score = 42;
    open();
    EXPECT_EQ(board->loginButtonLabel->string(), "Logout");
    // Leaves stale text in the label, so the empty string found after the press shows that Backup
    // clears it.
    board->submitStatusLabel->setString("old");
    ASSERT_TRUE(press(board, "Backup Score"));
    EXPECT_EQ(board->submitStatusLabel->string(), "");
    ASSERT_TRUE(press(board, "Restore Score"));
    ASSERT_TRUE(press(board, "Sync Profile"));
    EXPECT_EQ(commands(), (std::vector<std::string>{"backup", "restore", "profile"}));
    EXPECT_EQ(dialogOnTop(), nullptr);
    EXPECT_TRUE(postsNamed("enabledisbalelead").empty());
}

TEST_F(LeaderboardScreens, EditBoxesKeepTheirLimitsAndShowTheProfile) {
    state()->name = "Ann";
    state()->city = "Oslo";
    open();
    EXPECT_EQ(board->nameBox->text(), "Ann");
    EXPECT_EQ(board->cityBox->text(), "Oslo");
    EXPECT_EQ(board->countryBox->text(), "");
    EXPECT_EQ(board->countryBox->displayedText(), "Enter Country");
    EXPECT_EQ(board->countryBox->placeholderColor(), eng::colors::white);
    EXPECT_EQ(board->nameBox->fontSize(), 28);
    EXPECT_EQ(board->nameBox->contentSize(), eng::Size(570, 103));
    EXPECT_EQ(board->nameBox->position(), eng::Vec2(711, 480));
    typeInto(board->nameBox, std::string(25, 'x'));
    // Typing adds to the stored name and stops at 20 characters: the 3 of "Ann" plus 17 of the 25
    // typed.
    EXPECT_EQ(board->nameBox->text(), "Ann" + std::string(17, 'x'));
    typeInto(board->countryBox, "united kingdom of great britain");
    // The country box stops at 16 characters, spaces included, which cuts the text just after the
    // "o" of "of".
    EXPECT_EQ(board->countryBox->text(), "united kingdom o");  // as typed
    EXPECT_EQ(eng::EditBox::focused(), board->countryBox);
}

// The Back key first closes the account dialog on top, then leaves the board like Close.
TEST_F(LeaderboardScreens, BackKeyClosesTheDialogThenLeaves) {
    eng::Scene* below = pushOverAScene();
    ASSERT_NE(board, nullptr);
    // Remembered so that the first Back can be shown to close only the dialog, with the board's
    // scene still running.
    eng::Scene* running = eng::Director::shared().runningScene();
    ASSERT_TRUE(press(board, "Backup Score"));  // logged out: the login form opens
    step.frames(1);
    ASSERT_NE(dialogOnTop(), nullptr);
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Back);
    step.frames(2);
    EXPECT_EQ(dialogOnTop(), nullptr);
    EXPECT_FALSE(board->popupOpen);
    EXPECT_EQ(eng::Director::shared().runningScene(), running);
    eng::Director::shared().eventDispatcher().keyReleased(eng::KeyCode::Back);
    step.frames(2);
    // The second Back finds no dialog and returns to the scene beneath, which is why the board was
    // pushed over one.
    EXPECT_EQ(eng::Director::shared().runningScene(), below);
}

TEST_F(LeaderboardScreens, CloseLeaves) {
    eng::Scene* below = pushOverAScene();
    ASSERT_NE(board, nullptr);

    // Taken while the board is open, so the later check compares against this count and does not
    // depend on how many other observers there are.
    const size_t listeners = eng::NotificationCenter::shared().observerCount("userloggedin");
    ASSERT_TRUE(press(board, "Close"));
    // Checked before the test steps a frame: the board must stop observing as part of Close
    // itself, not later when the scene changes.
    EXPECT_EQ(eng::NotificationCenter::shared().observerCount("userloggedin"), listeners - 1);
    step.frames(1);
    EXPECT_EQ(eng::Director::shared().runningScene(), below);
}

}  // namespace
}  // namespace quenvar::test
