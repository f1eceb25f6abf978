// The account dialog: its four screens, the submit / close / stacking buttons, the account
// service requests with their protected fields, and the answers.
//
// Sections: [life] [screens] [buttons] [requests] [answers]
#include "online/LoginDialog.h"

#include <algorithm>

#include "engine/base/ProcessReset.h"
#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "host/javaInvoke.h"
#include "online/AnswerReader.h"
#include "online/JSONX.h"
#include "online/KeyConfig.h"
#include "online/LeaderboardScene.h"
#include "online/OnlineRequest.h"
#include "state/gameData.h"

// Runs the player's account work: logging in, signing up, recovering a password and editing a
// profile. Each get...Layer method fills a freshly created dialog with one screen, and the tag on
// its submit button picks the request loginCallback sends. Requests go out through OnlineRequest
// under a command name, and the answer comes back as the "httpresponse" broadcast, where
// requestResponse branches on that same name. A dialog hears answers only between startObserving
// and stopObserving, so it stops listening before another dialog is stacked over it. A confirmed
// login is saved in gameData and announced as "userloggedin".
const char* LoginDialog::pref = "leaderboard/";
const char* LoginDialog::fontName = "Arial Bold";
std::string LoginDialog::modulus = KeyConfig::read(KeyConfig::kModulusName);
std::string LoginDialog::delement = KeyConfig::read(KeyConfig::kExponentName);

namespace {
// The flag itself is not read; defining it runs both registrations during static initialisation.
// It has to stay below modulus and delement, because objects in one source file are initialised in
// the order they are defined. The && also means the exponent is registered only if the first call
// returned true.
[[maybe_unused]] const bool kKeyReset =
    eng::restoreOnReset(eng::ResetStage::State, "account key modulus", LoginDialog::modulus) &&
    eng::restoreOnReset(eng::ResetStage::State, "account key exponent", LoginDialog::delement);
}  // namespace

namespace {

std::string pic(const char* name) { return std::string(LoginDialog::pref) + name; }

// Text size of the dialog's texts and of its button texts (28.44 and 21.33 on the 1422 design).
float textSize() { return GraphicsBase::textUnit() * 0.4f; }
float buttonTextSize() { return GraphicsBase::textUnit() * 0.3f; }

// Button words stay on the raised face of the 150 x 69 button picture (2 px rim, 5 px side
// below): 84 % of its width, 80 % of its height.
const eng::Size kButtonTextArea(122, 48);
// Room kept between a text and the box or button below it.
constexpr float kTextGap = 6;
// Edit boxes are 55 points high, placed by their centre.
constexpr float kBoxHalfHeight = 27.5f;

// Notification payloads are text objects, not numbers. The callers here send "0" or "1", as with
// "enableDisableControls", which is "0" when another dialog is stacked and "1" on closing.
void postText(const char* name, const char* text) {
    eng::NotificationCenter::shared().post(name, eng::Text::createWithString(text));
}

// Takes a std::string, so callers holding a possibly null pointer pass it through orEmpty first:
// building a std::string from null is undefined behaviour. The argument order, modulus and then
// exponent, matches unprotect.
std::string protect(const std::string& plain) {
    return javaInvoke::Encrypt(plain.c_str(), LoginDialog::modulus.c_str(), LoginDialog::delement.c_str());
}

std::string unprotect(const std::string& cipher) {
    return javaInvoke::Decrypt(cipher.c_str(), LoginDialog::modulus.c_str(), LoginDialog::delement.c_str());
}

const char* orEmpty(const char* s) { return s ? s : ""; }

}  // namespace

// ---- [life] ---------------------------------------------------------------------------------

LoginDialog* LoginDialog::create() {
    // The new object starts with one reference. Release gives it up when initBase fails, and
    // autorelease hands it to the frame's pool on success, so the caller must add the dialog to a
    // parent (see stackDialog) or retain it before that pool is emptied.
    auto* dialog = new LoginDialog();
    if (!dialog->initBase()) {
        dialog->release();
        return nullptr;
    }
    dialog->observing = false;
    // A popup the player must answer or close: a tap outside it (on a tab of the leaderboard
    // beneath) goes nowhere.
    dialog->setModal(true);
    dialog->autorelease();
    return dialog;
}

// The observers are lambdas that capture this, so any still registered must go before the object
// does; a later broadcast would otherwise call into freed memory.
LoginDialog::~LoginDialog() { eng::NotificationCenter::shared().removeAllObservers(this); }

// Sets the flag that callers test before stopObserving. Answers are broadcast, so start this
// before sending a request, or its answer can pass by unheard.
void LoginDialog::startObserving() {
    observing = true;
    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    nc.addObserver(this, "httpreqstatus", [this](eng::Ref* p) { requestStatus(p); });
    nc.addObserver(this, "httpresponse", [this](eng::Ref* p) { requestResponse(p); });
}

void LoginDialog::stopObserving() {
    observing = false;
    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    nc.removeObserver(this, "httpreqstatus");
    nc.removeObserver(this, "httpresponse");
}

// Undoes the quietMode that editprofileCallback switches on. The cast gives null when there is no
// parent screen or when it is not a leaderboard, and then nothing happens.
void LoginDialog::releaseBoard() {
    if (auto* board = dynamic_cast<LeaderboardScene*>(parentScreen)) board->quietMode = false;
}

// A screen creates only the boxes it needs, so the other pointers can be null. Reading those as
// empty text lets loginCallback fetch the user name and password before it knows which screen it
// serves.
std::string LoginDialog::boxText(const eng::EditBox* box) { return box ? box->text() : std::string(); }

// ---- [screens] ------------------------------------------------------------------------------

eng::EditBox* LoginDialog::addEditControl(float x, float y, const char* placeholder, float fontSize, int maxLength) {
    eng::EditBox* box = eng::EditBox::create(eng::Size(W - 75, 55), pic("editbox1.png"));
    box->setPosition(x, y);
    box->setFont(fontName, static_cast<float>(static_cast<int>(fontSize)));
    box->setFontColor(eng::colors::black);
    box->setPlaceholder(orEmpty(placeholder));
    box->setPlaceholderColor(eng::colors::black);
    box->setMaxLength(maxLength);
    box->setReturnKeyType(eng::ReturnKeyType::Done);
    box->setCapitalisation(eng::Capitalisation::Sentences);
    box->setDelegate(this);
    addChild(box, static_cast<int>(childCount()) + 1);
    return box;
}

eng::ImageButton* LoginDialog::addLabelButton(float x, float y, ButtonCallback onPress, const char* text,
                                              eng::Array* list) {
    const std::string normal = pic("button4.png");
    const std::string focus = pic("buttonfocus4.png");
    eng::ImageButton* button = addButton(x, y, normal.c_str(), focus.c_str(), focus.c_str(), std::move(onPress), nullptr);
    // The label is a node of its own, not a child of the button, so scaling the returned button
    // leaves the text at its size. Its centre is the middle of the 150 x 69 picture: x + 75 and y
    // + 34. Long words may shrink to 60 % of the normal size, about 12.8 from 21.33.
    eng::TextLabel* label = eng::TextLabel::create(orEmpty(text), fontName, buttonTextSize(), eng::Size(150, 69),
                                                   eng::HAlign::Center, eng::VAlign::Center);
    label->setColor(eng::colors::black);
    label->setShrinkToFit(kButtonTextArea, buttonTextSize() * 0.6f);
    label->setPosition(labelPosition(x + 75, y + 34));
    addPlaced(label, nullptr);
    if (list) list->add(label);
    return button;
}

// Common start of every screen: geometry, mode, background and logo.
void LoginDialog::beginScreen(int newMode) {
    initBase(W, H);
    observing = false;
    mode = newMode;
    if (newMode == 1) {
        // Wherever the dialog is moved, its dim reaches every edge of the view.
        addGraphics(-353, -40, pic("pause.png").c_str())->setCoversView(true);
        backdrop.reset();
    } else {
        backdrop.reset(eng::Sprite::create(pic("pause.png")));
        backdrop->setCoversView(true);
    }
    addGraphics(W / 2 - 287, H / 2 - 360, pic("loginbg.png").c_str());
    eng::Sprite* logo = addGraphics(W / 2 - 129, -35, pic("leaderlogo.png").c_str());
    logo->setScale(0.7f);
}

void LoginDialog::draw(eng::Renderer& renderer, const eng::Transform& world, uint8_t opacity) {
    if (backdrop) backdrop->draw(renderer, world, opacity);
}

void LoginDialog::addInfoText(const char* text, float y, float boxY) {
    eng::TextLabel* info =
        eng::TextLabel::create(text, fontName, textSize(), eng::Size(450, 200), eng::HAlign::Center, eng::VAlign::Top);
    // The 200-point text area is centred on y, so its top is y - 100. Box positions count from the
    // bottom, so boxY is flipped through H to compare the two. On the login screen, y = 310 gives
    // a top of 210 and boxY = H/2 + 20 gives a box top of H/2 - 47.5, leaving H/2 - 263.5 for the
    // text, capped at 200.
    const float top = y - 100;
    const float boxTop = static_cast<float>(H) - boxY - kBoxHalfHeight;
    info->setShrinkToFit(eng::Size(450, std::min(200.0f, boxTop - kTextGap - top)), textSize() * 0.6f);
    info->setColor(eng::colors::black);
    info->setPosition(labelPosition(W / 2, y));
    addPlaced(info, nullptr);
}

void LoginDialog::addMessageLabel(float h, float y, float buttonsTop) {
    messageLabel =
        eng::TextLabel::create("", fontName, textSize(), eng::Size(450, h), eng::HAlign::Center, eng::VAlign::Top);
    // The message may grow down only to the gap above the buttons. For login, h = 200 and y = H -
    // 160 put the top at H - 260; with buttons at H - 210 that leaves 50 - 6 = 44 points, so the
    // text shrinks, at most to half size, to fit 44 and not 200. Moving the buttons means passing
    // a new buttonsTop.
    const float top = y - h / 2;
    messageLabel->setShrinkToFit(eng::Size(450, std::min(h, buttonsTop - kTextGap - top)), textSize() * 0.5f);
    messageLabel->setColor(eng::colors::red);
    messageLabel->setPosition(labelPosition(W / 2, y));
    addPlaced(messageLabel, nullptr);
}

LoginDialog* LoginDialog::getLoginLayer(bool listen) {
    beginScreen(1);
    // With listen false, pressing Login sends the check without registering this dialog for the
    // answer. Modify Profile does not depend on the setting, because editprofileCallback starts
    // observing itself.
    listenOnSubmit = listen;
    addInfoText("Enter Velmo User Name and Password. If you do not have, signup to get it", 310, H / 2 + 20);
    userNameBox = addEditControl(W / 2, H / 2 + 20, "Enter User Name", textSize(), 10);
    passwordBox = addEditControl(W / 2, H / 2 - 60, "Enter Password", textSize(), 10);
    passwordBox->setPasswordMode(true);
    addMessageLabel(200, H - 160, H - 210);
    const int O = (W - 437) / 4;
    // The tag is what loginCallback switches on, so it must match a case there: 1 here, 2 for
    // recovery, 3 for signup and 5 for Modify.
    addLabelButton(O + 15, H - 210, [this](eng::Ref* s) { loginCallback(s); }, "Login")->setTag(1);
    addLabelButton(2 * O + 139, H - 210, [this](eng::Ref* s) { closeCallback(s); }, "Close");
    addLabelButton(3 * O + 283, H - 210, [this](eng::Ref* s) { editprofileCallback(s); }, "Modify Profile");
    const int P = (W - 370) / 2;
    addLabelButton(P, H - 120, [this](eng::Ref* s) { signupCallback(s); }, "Signup");
    addLabelButton(P + 170, H - 120, [this](eng::Ref* s) { forgotPwdCallback(s); }, "Forgot Password");
    return this;
}

LoginDialog* LoginDialog::getForgotPasswordLayer() {
    beginScreen(2);
    listenOnSubmit = true;
    addInfoText("Enter registered email address. Password will be send to email address", 330, H / 2);
    // The mail address goes into userNameBox, which is where loginCallback looks for it in case 2.
    // Its limit is 64 characters, where a user name gets 10.
    userNameBox = addEditControl(W / 2, H / 2, "Enter emailid", textSize(), 64);
    addMessageLabel(200, H / 2 + 180, H - 100);
    const int Q = (W - 398) / 2;
    addLabelButton(Q, H - 100, [this](eng::Ref* s) { loginCallback(s); }, "Recover Password")->setTag(2);
    addLabelButton(Q + 199, H - 100, [this](eng::Ref* s) { closeCallback(s); }, "Close");
    return this;
}

LoginDialog* LoginDialog::getSignupLayer() {
    beginScreen(3);
    listenOnSubmit = true;
    addInfoText("Velmo Account, You can use this account in other Velmo Games also", 310, H / 2 + 45);
    displayNameBox = addEditControl(W / 2, H / 2 + 45, "Enter Display Name", textSize(), 20);
    userNameBox = addEditControl(W / 2, H / 2 - 25, "Enter User Name", textSize(), 10);
    passwordBox = addEditControl(W / 2, H / 2 - 95, "Enter Password", textSize(), 10);
    passwordBox->setPasswordMode(true);
    emailBox = addEditControl(W / 2, H / 2 - 165, "Enter Emailid", textSize(), 64);
    addMessageLabel(100, H - 110, H - 130);
    const int Q = (W - 398) / 2;
    addLabelButton(Q, H - 130, [this](eng::Ref* s) { loginCallback(s); }, "New Account")->setTag(3);
    addLabelButton(Q + 199, H - 130, [this](eng::Ref* s) { closeCallback(s); }, "Close");
    return this;
}

LoginDialog* LoginDialog::getEditProfileLayer(const char* id) {
    playerId = orEmpty(id);
    beginScreen(5);
    listenOnSubmit = true;
    addInfoText("Modify Velmo Account info", 320, H / 2 + 75);
    displayNameBox = addEditControl(W / 2, H / 2 + 75, "Enter Display Name", textSize(), 20);
    cityBox = addEditControl(W / 2, H / 2 + 15, "Enter City name", textSize(), 10);
    countryBox = addEditControl(W / 2, H / 2 - 45, "Enter Country Name", textSize(), 10);
    passwordBox = addEditControl(W / 2, H / 2 - 105, "Enter Password", textSize(), 10);
    passwordBox->setPasswordMode(true);
    emailBox = addEditControl(W / 2, H / 2 - 165, "Enter Emailid", textSize(), 64);
    // The two buttons below are drawn at 0.7 around their centres: their top edge comes down.
    addMessageLabel(100, H - 110, H - 135 + 69 * 0.15f);
    const int Q = (W - 398) / 2;
    eng::ImageButton* modify = addLabelButton(Q, H - 135, [this](eng::Ref* s) { loginCallback(s); }, "Modify");
    modify->setTag(5);
    modify->setScale(0.7f);
    addLabelButton(Q + 199, H - 135, [this](eng::Ref* s) { closeCallback(s); }, "Close")->setScale(0.7f);
    // This screen sends a request as soon as it is built, without waiting for a button, so it has
    // to listen before getProfile goes out. The other screens start listening when a button is
    // pressed.
    if (!observing) startObserving();
    getProfile(playerId.c_str());
    return this;
}

// ---- [buttons] ------------------------------------------------------------------------------

void LoginDialog::loginCallback(eng::Ref* sender) {
    if (messageLabel) messageLabel->setString("");
    if (listenOnSubmit) startObserving();
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Replaces the screen's mode with the button's tag. This also brings a login dialog back from
    // mode 4, set by an earlier Modify Profile check, to 1, so that the next valid answer logs the
    // player in rather than opening the editor. A sender that is not a node gives 0, which matches
    // no case.
    mode = button ? button->tag() : 0;
    const std::string user = boxText(userNameBox);
    const std::string password = boxText(passwordBox);
    switch (mode) {
        case 1:
            if (checkPending) break;  // the last check is not answered yet
            if (!user.empty() && !password.empty()) {
                checkPending = true;
                isValid(user.c_str(), password.c_str());
            } else if (messageLabel) {
                messageLabel->setString("Enter valid username and password");
            }
            break;
        case 2:
            if (!user.empty()) {
                recoverPwd(user.c_str());
            } else if (messageLabel) {
                messageLabel->setString("Enter valid emailid");
            }
            break;
        case 3:
            if (!user.empty() && !password.empty()) {
                // Only the user name and password are required here; the display name and mail
                // address are sent as they stand, even when empty.
                createAccount(boxText(displayNameBox).c_str(), user.c_str(), boxText(emailBox).c_str(),
                              password.c_str(), 1);
            } else if (messageLabel) {
                messageLabel->setString("Enter valid username and password");
            }
            break;
        case 5:
            mode = 6;
            // Remembers the password that was sent, because the box may have changed by the time
            // the answer arrives. On success it becomes currentPassword, which goes out as
            // "oldpass" with the next update.
            sentPassword = password;
            updateProfile(playerId.c_str(), boxText(displayNameBox).c_str(), boxText(emailBox).c_str(),
                          password.c_str(), boxText(cityBox).c_str(), boxText(countryBox).c_str(),
                          currentPassword.c_str());
            break;
        default:
            break;
    }
}

void LoginDialog::editprofileCallback(eng::Ref*) {
    // A second tap before the check is answered would open a second edit dialog.
    if (checkPending) return;
    const std::string user = boxText(userNameBox);
    const std::string password = boxText(passwordBox);
    if (user.empty() || password.empty()) {
        showRed("Enter valid username and password");
        return;
    }
    if (messageLabel) messageLabel->setString("");
    startObserving();
    // Mode 4 marks the check as a step towards editing. It sends the same "login" request as a
    // real login, and only mode tells requestResponse whether to save the player or open the
    // editor.
    mode = 4;
    // The leaderboard hears the same broadcast answers, so it is told to touch no nodes while this
    // check runs. Every way out must call releaseBoard; the login answer and closeCallback both
    // do.
    if (auto* board = dynamic_cast<LeaderboardScene*>(parentScreen)) board->quietMode = true;
    checkPending = true;
    isValid(user.c_str(), password.c_str());
}

// The new dialog becomes a sibling on the parent screen, not a child of this one, and inherits
// parentScreen so that it can stack further dialogs or close itself. It is centred on the parent
// and given an order one above the child count.
void LoginDialog::stackDialog(LoginDialog* next) {
    next->parentScreen = parentScreen;
    if (!parentScreen) return;  // nowhere to show it: it is dropped with the frame's pool
    parentScreen->popupOpen = true;
    next->setPosition(static_cast<float>(parentScreen->screenWidth / 2 - next->screenWidth / 2),
                      static_cast<float>(parentScreen->screenHeight / 2 - next->screenHeight / 2));
    parentScreen->addChild(next, static_cast<int>(parentScreen->childCount()) + 1);
}

void LoginDialog::signupCallback(eng::Ref*) {
    // Without this, the dialog underneath would also react to the answers meant for the one
    // stacked over it. Its next Login or Modify Profile press can register it again.
    if (observing) stopObserving();
    postText("enableDisableControls", "0");
    if (LoginDialog* next = LoginDialog::create()) stackDialog(next->getSignupLayer());
}

void LoginDialog::forgotPwdCallback(eng::Ref*) {
    if (observing) stopObserving();
    postText("enableDisableControls", "0");
    if (LoginDialog* next = LoginDialog::create()) stackDialog(next->getForgotPasswordLayer());
}

void LoginDialog::closeCallback(eng::Ref*) {
    // Only the login dialog posts this, whether it is waiting for a login (1) or for the check
    // before editing (4). Signup, recovery and profile editing just switch the controls back on.
    if (mode == 1 || mode == 4) postText("enabledisbalelead", "1");
    postText("enableDisableControls", "1");
    if (observing) stopObserving();
    releaseBoard();  // a check still in flight must not leave the leaderboard quiet
    if (parentScreen) parentScreen->popupOpen = false;
    // Closing may run inside this dialog's own answer handler or button press: the dialog
    // stays alive until the end of the frame, so the caller's frames never see a dead object.
    retain();
    autorelease();
    removeFromParent();
}

// ---- [requests] -----------------------------------------------------------------------------

void LoginDialog::isValid(const char* userName, const char* password) {
    // The protected texts are kept in named strings so that the pointers given to the JSON body
    // stay valid until getJSON has run. The command name "login" must stay the same as the one
    // tested in requestResponse; this holds for the other requests below too.
    const std::string uid = protect(orEmpty(userName));
    const std::string pass = protect(orEmpty(password));
    JSONX body;
    body.add("uid", uid.c_str());
    body.add("pass", pass.c_str());
    OnlineRequest::send("login", "/users.svc/Rest/valid1", body.getJSON());
}

void LoginDialog::recoverPwd(const char* email) {
    const std::string mail = protect(orEmpty(email));
    JSONX body;
    body.add("email", mail.c_str());
    OnlineRequest::send("pwdreset", "/users.svc/Rest/password1", body.getJSON());
}

void LoginDialog::createAccount(const char* displayName, const char* userName, const char* email,
                                const char* password, int type) {
    const std::string mail = protect(orEmpty(email));
    const std::string uid = protect(orEmpty(userName));
    const std::string pass = protect(orEmpty(password));
    JSONX body;
    body.add("name", displayName);
    body.add("email", mail.c_str());
    body.add("uid", uid.c_str());
    body.add("pass", pass.c_str());
    body.addInt("type", type);
    OnlineRequest::send("account", "/users.svc/Rest/account1", body.getJSON());
}

void LoginDialog::getProfile(const char* id) {
    JSONX body;
    body.add("pid", id);
    OnlineRequest::send("profile", "/users.svc/Rest/profile1", body.getJSON());
}

// Name, city, country and player id travel as plain text, while the mail address and both
// passwords are protected. The "profile" answer is read back the same way, so a change to one
// field's treatment has to be made on both sides.
void LoginDialog::updateProfile(const char* id, const char* displayName, const char* email, const char* password,
                                const char* city, const char* country, const char* currentPassword) {
    const std::string mail = protect(orEmpty(email));
    const std::string pass = protect(orEmpty(password));
    const std::string current = protect(orEmpty(currentPassword));
    JSONX body;
    body.add("name", displayName);
    body.add("email", mail.c_str());
    body.add("pid", id);
    body.add("pass", pass.c_str());
    body.add("city", city);
    body.add("cont", country);
    body.add("oldpass", current.c_str());
    OnlineRequest::send("updateprofile", "/users.svc/Rest/updateprofile1", body.getJSON());
}

// ---- [answers] ------------------------------------------------------------------------------

void LoginDialog::showRed(const char* text) {
    if (!messageLabel) return;
    messageLabel->setColor(eng::colors::red);
    messageLabel->setString(text);
}

void LoginDialog::showGreen(const char* text) {
    if (!messageLabel) return;
    messageLabel->setColor(eng::colors::green);
    messageLabel->setString(text);
}

// Registered for "httpreqstatus", but progress reports change nothing in this dialog.
void LoginDialog::requestStatus(eng::Ref*) {}

void LoginDialog::requestResponse(eng::Ref* payload) {
    const answer::Envelope envelope = answer::readEnvelope(payload);
    // Cleared before the test for empty data, so that a login request that came back with nothing
    // still lets the player press the button again.
    if (envelope.command == "login") checkPending = false;  // answered, or never will be
    if (envelope.data.empty()) return;
    rapidjson::Document doc;
    answer::parseObject(envelope.data, doc);
    const rapidjson::Value& ans = doc;
    const bool ok = answer::stringMember(ans, "status") == "success";
    const std::string& command = envelope.command;

    if (command == "login") {
        const std::string pid = answer::stringMember(ans, "pid");
        const std::string valid = answer::stringMember(ans, "valid");
        // Whatever the check says, the leaderboard must not stay quiet: its lists would wait
        // on "Loading info..." for ever.
        releaseBoard();
        // A "success" that names no player logs nobody in: it is a failed check.
        if (!ok || (valid == "yes" && pid.empty())) {
            showRed("Error! while aurhentication, please re-try after some time");
            return;
        }
        // The request succeeded but the account was refused, so this gets its own message, apart
        // from the failure above. Any "valid" value other than "yes" counts as a refusal.
        if (valid != "yes") {
            showRed("User name or Password incorrect!");
            return;
        }
        playerId = pid;
        // The player id is saved before "userloggedin" is posted, so a listener that carries on
        // with a waiting sync, restore or backup finds it in gameData. The stored password is
        // emptied, and closing comes last because it takes the dialog off its parent.
        if (mode == 1) {
            gameData* d = gameData::getData();
            d->uid = boxText(userNameBox);
            d->pwd.clear();
            d->pid = pid;
            d->save();
            showGreen("User Verified Successfully!");
            postText("userloggedin", "1");
            closeCallback(nullptr);
            return;
        }
        // The check before editing: the edit-profile screen opens over this dialog.
        if (observing) stopObserving();
        postText("enableDisableControls", "0");
        if (LoginDialog* next = LoginDialog::create()) {
            // The password that just passed the check is handed to the editor, which needs it as
            // "oldpass" when the player presses Modify.
            next->currentPassword = boxText(passwordBox);
            stackDialog(next->getEditProfileLayer(pid.c_str()));
        }
    } else if (command == "pwdreset") {
        if (ok) showGreen("Password has been send to the registered email id");
        else showRed("Error! while retrieving password, please check that email id is correct");
    } else if (command == "account") {
        if (ok) {
            showGreen("Account created successfully!");
        } else {
            const std::string text = "Error - " + answer::stringMember(ans, "error");
            showRed(text.c_str());
        }
    } else if (command == "profile") {
        // The profile is fetched once, so listening ends here; pressing Modify starts it again
        // through listenOnSubmit. On failure the boxes keep what they hold and only the message
        // changes.
        if (observing) stopObserving();
        if (!ok) {
            showRed("Error! while retrieving info");
            return;
        }
        const std::string city = answer::stringMember(ans, "city");
        const std::string country = answer::stringMember(ans, "cont");
        const std::string name = answer::stringMember(ans, "name");
        const std::string email = unprotect(answer::stringMember(ans, "email"));
        const std::string pass = unprotect(answer::stringMember(ans, "pass"));
        if (displayNameBox) displayNameBox->setText(name);
        if (cityBox) cityBox->setText(city);
        if (countryBox) countryBox->setText(country);
        if (emailBox) emailBox->setText(email);
        if (passwordBox) passwordBox->setText(pass);
        showGreen("");
    } else if (command == "updateprofile") {
        if (!ok) {
            showRed("Error - updating profile");
            return;
        }
        // A new password gives the account a new player id: the old one no longer works,
        // so the one the game keeps for the account follows.
        const std::string newId = answer::stringMember(ans, "pid");
        if (!newId.empty() && newId != playerId) {
            gameData* d = gameData::getData();
            // The saved id is replaced only if it belongs to the account being edited. A player
            // can edit one account while the game is logged in to another, and that other login
            // must stay as it is.
            if (d->pid == playerId) {
                d->pid = newId;
                d->save();
            }
            playerId = newId;
        }
        // An empty sentPassword means no new one was asked for, so the old one is kept. For
        // example, after changing "a" to "b" the next update sends "b" as "oldpass"; after sending
        // an empty box it still sends "a".
        if (!sentPassword.empty()) currentPassword = sentPassword;
        showGreen("Updated successfully!");
    }
}

// ---- edit-box delegate ----------------------------------------------------------------------

void LoginDialog::editBoxTextChanged(eng::EditBox* box, const std::string& text) {
    // Fields for boxes this screen did not create are null, so a null box would match one of them
    // below and then be dereferenced.
    if (!box) return;
    if (box == userNameBox || box == passwordBox || box == emailBox || box == displayNameBox || box == cityBox ||
        box == countryBox) {
        box->setText(text);
    }
}
