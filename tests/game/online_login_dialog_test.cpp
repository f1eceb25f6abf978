// The account dialog: the four screens' validation and modes, every account answer and its
// message, the plain login that stores the account and closes, the login check that stacks
// an edit-profile dialog, stacking and closing with their notifications, and the request bodies.
#include <string>
#include <vector>

#include "online/LoginDialog.h"
#include "online_Fixture.h"

namespace quenvar::test {
namespace {

class AccountDialog : public OnlineTest {
protected:
    LeaderboardScene* board = nullptr;
    LoginDialog* login = nullptr;

    void SetUp() override {
        OnlineTest::SetUp();
        state()->devid = "dev";
        board = openLeaderboard();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(press(board, "Login"));
        login = board->loginDialog;
        ASSERT_NE(login, nullptr);
        requests.clear();
        posts.clear();
    }
    std::vector<LoginDialog*> dialogs() const {
        std::vector<LoginDialog*> out;
        for (eng::Node* c : board->children())
            if (auto* d = dynamic_cast<LoginDialog*>(c)) out.push_back(d);
        return out;
    }
    std::string message(LoginDialog* d) const { return d->messageLabel->string(); }
    eng::Color3B colour(LoginDialog* d) const { return d->messageLabel->color(); }
};

TEST_F(AccountDialog, LoginScreenLayout) {
    EXPECT_EQ(login->contentSize(), eng::Size(574, 720));
    EXPECT_EQ(login->mode, 1);
    EXPECT_FALSE(login->observing);
    EXPECT_TRUE(login->listenOnSubmit);
    EXPECT_EQ(login->userNameBox->position(), eng::Vec2(287, 380));
    EXPECT_EQ(login->passwordBox->position(), eng::Vec2(287, 300));
    EXPECT_EQ(login->userNameBox->contentSize(), eng::Size(499, 55));
    EXPECT_EQ(login->userNameBox->maxLength(), 10);
    EXPECT_EQ(login->userNameBox->fontSize(), 28);
    EXPECT_EQ(login->userNameBox->placeholderColor(), eng::colors::black);
    EXPECT_EQ(login->userNameBox->returnKeyType(), eng::ReturnKeyType::Done);
    EXPECT_TRUE(login->passwordBox->isPasswordMode());
    EXPECT_EQ(login->emailBox, nullptr);
    EXPECT_EQ(login->messageLabel->position().y, 720 - 560);
    for (const char* b : {"Login", "Close", "Modify Profile", "Signup", "Forgot Password"})
        EXPECT_NE(buttonLabelled(login, b), nullptr) << b;
    EXPECT_EQ(buttonLabelled(login, "Login")->tag(), 1);
    typeInto(login->passwordBox, "secret");
    EXPECT_EQ(login->passwordBox->text(), "secret");  // no capital in a password
    EXPECT_EQ(login->passwordBox->displayedText(), "******");
}

TEST_F(AccountDialog, SubmitValidationAndModes) {
    struct Case {
        const char* screen;  // "login", "forgot", "signup"
        const char* button;
        std::vector<std::pair<int, std::string>> fill;  // box index in member order, text
        const char* sends;                              // command, or "" when refused
        const char* refusal;
        int mode;
    };
    const Case cases[] = {
        {"login", "Login", {{0, "ann"}}, "", "Enter valid username and password", 1},
        {"login", "Login", {{1, "pw"}}, "", "Enter valid username and password", 1},
        {"login", "Login", {{0, "ann"}, {1, "pw"}}, "login", "", 1},
        {"forgot", "Recover Password", {}, "", "Enter valid emailid", 2},
        {"forgot", "Recover Password", {{0, "a@b.c"}}, "pwdreset", "", 2},
        {"signup", "New Account", {{0, "ann"}}, "", "Enter valid username and password", 3},
        {"signup", "New Account", {{0, "ann"}, {1, "pw"}}, "account", "", 3},  // name and e-mail may be empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.sends);
        LoginDialog* d = LoginDialog::create();
        std::string(c.screen) == "login"    ? d->getLoginLayer(true)
        : std::string(c.screen) == "forgot" ? d->getForgotPasswordLayer()
                                            : d->getSignupLayer();
        d->parentScreen = board;
        board->addChild(d, static_cast<int>(board->childCount()) + 1);
        eng::EditBox* boxes[] = {d->userNameBox, d->passwordBox};
        for (const auto& [i, text] : c.fill) boxes[i]->setText(text);
        requests.clear();
        ASSERT_TRUE(press(d, c.button));
        EXPECT_TRUE(d->observing);  // registered even when nothing is sent
        EXPECT_EQ(d->mode, c.mode);
        if (*c.sends) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].command, c.sends);
            EXPECT_EQ(message(d), "");
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(message(d), c.refusal);
        }
        d->closeCallback(nullptr);
    }
}

TEST_F(AccountDialog, RequestBodiesAndPaths) {
    // Without a Java host the cipher gives "", which is what goes in the protected members.
    LoginDialog::isValid("ann", "pw");
    LoginDialog::recoverPwd("a@b.c");
    LoginDialog::createAccount("Ann", "ann", "a@b.c", "pw", 1);
    LoginDialog::getProfile("p1");
    LoginDialog::updateProfile("p1", "Ann", "a@b.c", "pw", "Oslo", "Norway");
    const std::vector<std::vector<std::string>> expected = {
        {"login", "/users.svc/Rest/valid1", R"({"uid":"","pass":""})"},
        {"pwdreset", "/users.svc/Rest/password1", R"({"email":""})"},
        {"account", "/users.svc/Rest/account1", R"({"name":"Ann","email":"","uid":"","pass":"","type":1})"},
        {"profile", "/users.svc/Rest/profile1", R"({"pid":"p1"})"},
        {"updateprofile", "/users.svc/Rest/updateprofile1",
         R"({"name":"Ann","email":"","pid":"p1","pass":"","city":"Oslo","cont":"Norway","oldpass":""})"},
    };
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(requests[i].command, expected[i][0]);
        EXPECT_EQ(requests[i].path, expected[i][1]);
        EXPECT_EQ(requests[i].body, expected[i][2]);
    }
}

TEST_F(AccountDialog, LoginFailuresKeepTheDialogListening) {
    login->userNameBox->setText("ann");
    login->passwordBox->setText("pw");
    ASSERT_TRUE(press(login, "Login"));
    struct Case {
        const char* data;
        const char* text;
    };
    const Case cases[] = {
        {R"({"status":"error","valid":"yes","pid":"p"})", "Error! while aurhentication, please re-try after some time"},
        {R"({"status":"Success","valid":"yes","pid":"p"})", "Error! while aurhentication, please re-try after some time"},
        {R"({"status":"success","valid":"no"})", "User name or Password incorrect!"},
        {R"({"status":"success","valid":"YES","pid":"p"})", "User name or Password incorrect!"},
        {"garbage", "Error! while aurhentication, please re-try after some time"},
        // A "success" that names no player would log nobody in: a failed check.
        {R"({"status":"success","valid":"yes"})", "Error! while aurhentication, please re-try after some time"},
        {R"({"status":"success","valid":"yes","pid":""})", "Error! while aurhentication, please re-try after some time"},
        {R"({"status":"success","valid":"yes","pid":7})", "Error! while aurhentication, please re-try after some time"},
        {R"({"status":"success","valid":"yes","pid":null})", "Error! while aurhentication, please re-try after some time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        answer("login", c.data);
        EXPECT_EQ(message(login), c.text);
        EXPECT_EQ(colour(login), eng::colors::red);
        EXPECT_TRUE(login->observing);
        EXPECT_EQ(state()->pid, "");
        EXPECT_EQ(board->loginButtonLabel->string(), "Login");
        EXPECT_TRUE(postsNamed("userloggedin").empty());
        EXPECT_EQ(dialogs().size(), 1u);
    }
    // No data at all changes nothing, not even the message.
    answer("login", "");
    EXPECT_EQ(message(login), "Error! while aurhentication, please re-try after some time");
    EXPECT_EQ(dialogs().size(), 1u);
}

TEST_F(AccountDialog, PlainLoginStoresTheAccountAndCloses) {
    state()->pwd = "old credential";
    typeInto(login->userNameBox, "ann");
    typeInto(login->passwordBox, "pw");
    ASSERT_TRUE(press(login, "Login"));
    posts.clear();
    answer("login", R"({"status":"success","valid":"yes","pid":"p9"})");
    EXPECT_EQ(state()->uid, "ann");  // what the box holds, as typed, not the service's
    EXPECT_EQ(state()->pid, "p9");
    EXPECT_EQ(state()->pwd, "");
    EXPECT_EQ(eng::SettingsStore::shared().getString("pid"), "p9");
    std::erase_if(posts, [](const Post& p) { return p.name == "httpresponse"; });
    EXPECT_EQ(posts, (std::vector<Post>{{"userloggedin", "1"}, {"enabledisbalelead", "1"}, {"enableDisableControls", "1"}}));
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(board->popupOpen);
    EXPECT_EQ(board->loginButtonLabel->string(), "Logout");
    EXPECT_TRUE(board->nameBox->isVisible());
    step.frames(1);  // the closed dialog goes with the frame
    answer("login", R"({"status":"success","valid":"yes","pid":"other"})");
    EXPECT_EQ(state()->pid, "p9");
}

TEST_F(AccountDialog, ModifyProfileStacksAnEditProfileDialog) {
    ASSERT_TRUE(press(login, "Modify Profile"));
    EXPECT_EQ(message(login), "Enter valid username and password");
    EXPECT_EQ(colour(login), eng::colors::red);
    EXPECT_TRUE(requests.empty());

    login->userNameBox->setText("ann");
    login->passwordBox->setText("pw");
    ASSERT_TRUE(press(login, "Modify Profile"));
    ASSERT_TRUE(press(login, "Modify Profile"));  // twice: one check, so one edit dialog
    EXPECT_EQ(login->mode, 4);
    EXPECT_TRUE(login->observing);
    EXPECT_TRUE(board->quietMode);
    EXPECT_EQ(commands(), (std::vector<std::string>{"login"}));
    requests.clear();
    posts.clear();

    answer("login", R"({"status":"success","valid":"yes","pid":"p7"})");
    EXPECT_FALSE(board->quietMode);
    EXPECT_FALSE(login->observing);
    EXPECT_EQ(state()->pid, "");  // a check stores nothing
    EXPECT_EQ(postsNamed("enableDisableControls"), (std::vector<Post>{{"enableDisableControls", "0"}}));
    const auto open = dialogs();
    ASSERT_EQ(open.size(), 2u);
    LoginDialog* edit = open.back();
    EXPECT_EQ(edit->mode, 5);
    EXPECT_EQ(edit->playerId, "p7");
    EXPECT_EQ(edit->parentScreen, board);
    EXPECT_TRUE(edit->observing);
    EXPECT_EQ(edit->position(), eng::Vec2(424, 40));
    EXPECT_GT(edit->zOrder(), login->zOrder());
    EXPECT_EQ(edit->messageLabel->position().y, 720 - 610);
    EXPECT_EQ(edit->cityBox->maxLength(), 10);
    EXPECT_EQ(edit->emailBox->maxLength(), 64);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"pid":"p7"})");
    EXPECT_EQ(edit->currentPassword, "pw");  // the password the check took, sent with updates

    // The profile fills the boxes (the scene, no longer quiet, takes it too) and stops listening.
    answer("profile", R"({"status":"success","name":"Ann","city":"Oslo","cont":"Norway","email":"","pass":""})");
    EXPECT_EQ(edit->displayNameBox->text(), "Ann");
    EXPECT_EQ(edit->cityBox->text(), "Oslo");
    EXPECT_EQ(edit->countryBox->text(), "Norway");
    EXPECT_EQ(message(edit), "");
    EXPECT_EQ(colour(edit), eng::colors::green);
    EXPECT_FALSE(edit->observing);
    EXPECT_EQ(board->submitStatusLabel->string(), "Successfully fetched profile data!");

    // Modify sends with no checks, even with boxes emptied, and listens again.
    edit->displayNameBox->setText("");
    requests.clear();
    ASSERT_TRUE(press(edit, "Modify"));
    EXPECT_EQ(edit->mode, 6);
    ASSERT_EQ(commands(), (std::vector<std::string>{"updateprofile"}));
    EXPECT_EQ(requests[0].body,
              R"({"name":"","email":"","pid":"p7","pass":"","city":"Oslo","cont":"Norway","oldpass":""})");
    answer("updateprofile", R"({"status":"success"})");
    EXPECT_EQ(message(edit), "Updated successfully!");
    EXPECT_EQ(edit->playerId, "p7");
    // A new password: the answer's new player id replaces the old one, also the stored
    // one when it was this account's, and the new password is the current one.
    state()->pid = "p7";
    edit->passwordBox->setText("newpw");
    ASSERT_TRUE(press(edit, "Modify"));
    answer("updateprofile", R"({"status":"success","pid":"p9"})");
    EXPECT_EQ(edit->playerId, "p9");
    EXPECT_EQ(state()->pid, "p9");
    EXPECT_EQ(edit->currentPassword, "newpw");
    answer("updateprofile", R"({"status":"error"})");
    EXPECT_EQ(message(edit), "Error - updating profile");
    EXPECT_EQ(message(login), "");  // the dialog underneath heard none of it

    // Closing the edit screen leaves the login form showing, the submit screen still hidden.
    posts.clear();
    ASSERT_TRUE(press(edit, "Close"));
    EXPECT_EQ(posts, (std::vector<Post>{{"enableDisableControls", "1"}}));
    EXPECT_EQ(dialogs(), (std::vector<LoginDialog*>{login}));
    posts.clear();
    ASSERT_TRUE(press(login, "Close"));
    EXPECT_EQ(posts, (std::vector<Post>{{"enabledisbalelead", "1"}, {"enableDisableControls", "1"}}));
    EXPECT_TRUE(board->nameBox->isVisible());
}

// The check before editing raises the leaderboard's quiet mode; every way it ends lowers it
// again, so the lists behind the dialog are not left on "Loading info..." for ever.
TEST_F(AccountDialog, TheLoginCheckNeverLeavesTheLeaderboardQuiet) {
    const char* const endings[] = {
        R"({"status":"error"})",
        R"({"status":"success","valid":"no"})",
        R"({"status":"success","valid":"yes"})",
        "closed",  // the player closes the dialog before the answer
    };
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        if (dialogs().empty()) {
            ASSERT_TRUE(press(board, "Login"));
            login = board->loginDialog;
        }
        login->userNameBox->setText("ann");
        login->passwordBox->setText("pw");
        ASSERT_TRUE(press(login, "Modify Profile"));
        ASSERT_TRUE(board->quietMode);
        if (std::string(ending) == "closed") {
            ASSERT_TRUE(press(login, "Close"));
            step.frames(1);
        } else {
            answer("login", ending);
        }
        EXPECT_FALSE(board->quietMode);
    }
    // The list screen takes its answer.
    ASSERT_TRUE(press(board, "Today"));
    answer("topscores", R"({"status":"success","rank":"2/5","list":[{"name":"Bo","scr":"9"}]})");
    EXPECT_EQ(board->listStatusLabel->string(), "");
    EXPECT_EQ(board->myRankLabel->string(), "MY RANK: 2/5");
}

// The dialog is modal: a tap on the leaderboard's tabs (the submit screen beneath is hidden)
// goes nowhere, its own buttons still work, and a dialog stacked on it blocks it in turn.
TEST_F(AccountDialog, TapsOutsideTheDialogGoNowhere) {
    ASSERT_NE(buttonLabelled(board, "Today"), nullptr);
    ASSERT_TRUE(press(board, "Today"));         // a tab, outside the dialog
    ASSERT_TRUE(press(board, "All Time"));
    tap(10, 790);                               // empty screen
    step.frames(1);
    EXPECT_EQ(board->currentScreen, 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(dialogs().size(), 1u);

    ASSERT_TRUE(press(login, "Signup"));
    step.frames(1);
    ASSERT_EQ(dialogs().size(), 2u);
    login->userNameBox->setText("ann");
    login->passwordBox->setText("pw");
    tapNode(buttonLabelled(login, "Login"));  // the login dialog's button, under the sign-up one
    EXPECT_TRUE(requests.empty());
    LoginDialog* signup = dialogs().back();
    ASSERT_TRUE(press(signup, "Close"));
    step.frames(1);
    ASSERT_TRUE(press(login, "Login"));       // on top again: it works
    EXPECT_EQ(commands(), (std::vector<std::string>{"login"}));
    ASSERT_TRUE(press(login, "Close"));
    step.frames(1);
    ASSERT_TRUE(press(board, "Today"));       // no dialog: the tabs work
    EXPECT_EQ(board->currentScreen, 1);
}

TEST_F(AccountDialog, FailedProfileStillStopsListening) {
    LoginDialog* edit = LoginDialog::create();
    edit->getEditProfileLayer("p1");
    edit->parentScreen = board;
    board->addChild(edit, 99);
    answer("profile", R"({"status":"error"})");
    EXPECT_EQ(message(edit), "Error! while retrieving info");
    EXPECT_FALSE(edit->observing);
    answer("updateprofile", R"({"status":"success"})");
    EXPECT_EQ(message(edit), "Error! while retrieving info");
}

TEST_F(AccountDialog, SignupAndForgottenPasswordStackAndAnswer) {
    login->userNameBox->setText("ann");
    login->passwordBox->setText("pw");
    ASSERT_TRUE(press(login, "Login"));  // listening now
    posts.clear();
    ASSERT_TRUE(press(login, "Signup"));
    EXPECT_FALSE(login->observing);
    EXPECT_EQ(posts, (std::vector<Post>{{"enableDisableControls", "0"}}));
    ASSERT_EQ(dialogs().size(), 2u);
    LoginDialog* signup = dialogs().back();
    EXPECT_EQ(signup->mode, 3);
    EXPECT_EQ(signup->position(), eng::Vec2(424, 40));
    EXPECT_TRUE(board->popupOpen);
    EXPECT_EQ(signup->messageLabel->position().y, 720 - 610);

    signup->userNameBox->setText("ann");
    signup->passwordBox->setText("pw");
    ASSERT_TRUE(press(signup, "New Account"));
    const struct {
        const char* data;
        const char* text;
        eng::Color3B colour;
    } accounts[] = {
        {R"({"status":"error","error":"User name already taken"})", "Error - User name already taken", eng::colors::red},
        {R"({"status":"error","error":""})", "Error - ", eng::colors::red},
        {R"({"status":"error"})", "Error - ", eng::colors::red},
        {R"({"status":"success"})", "Account created successfully!", eng::colors::green},
    };
    for (const auto& a : accounts) {
        answer("account", a.data);
        EXPECT_EQ(message(signup), a.text);
        EXPECT_EQ(colour(signup), a.colour);
    }
    EXPECT_EQ(dialogs().size(), 2u);  // an account answer closes nothing
    // The refusal keeps the label's colour: still green here.
    signup->passwordBox->setText("");
    ASSERT_TRUE(press(signup, "New Account"));
    EXPECT_EQ(message(signup), "Enter valid username and password");
    EXPECT_EQ(colour(signup), eng::colors::green);

    posts.clear();
    ASSERT_TRUE(press(signup, "Close"));
    EXPECT_EQ(posts, (std::vector<Post>{{"enableDisableControls", "1"}}));
    EXPECT_FALSE(board->popupOpen);

    ASSERT_TRUE(press(login, "Forgot Password"));
    LoginDialog* forgot = dialogs().back();
    EXPECT_EQ(forgot->mode, 2);
    EXPECT_EQ(forgot->userNameBox->maxLength(), 64);
    EXPECT_EQ(forgot->messageLabel->position().y, 720 - 540);
    forgot->userNameBox->setText("a@b.c");
    ASSERT_TRUE(press(forgot, "Recover Password"));
    answer("pwdreset", R"({"status":"success"})");
    EXPECT_EQ(message(forgot), "Password has been send to the registered email id");
    EXPECT_EQ(colour(forgot), eng::colors::green);
    answer("pwdreset", R"({"status":"error"})");
    EXPECT_EQ(message(forgot), "Error! while retrieving password, please check that email id is correct");
    // Score-service answers are none of its business.
    answer("backup", R"({"status":"error"})");
    EXPECT_EQ(message(forgot), "Error! while retrieving password, please check that email id is correct");
}

TEST_F(AccountDialog, EditBoxDelegateKeepsTypedText) {
    typeInto(login->userNameBox, "longer than ten letters");
    EXPECT_EQ(login->userNameBox->text(), "longer tha");  // as typed, cut to ten
    login->userNameBox->deleteBackward();
    EXPECT_EQ(login->userNameBox->text(), "longer th");
}

}  // namespace
}  // namespace quenvar::test
