// The leaderboard: score service client and screens.
//
// Sections (search for the markers):
//   [life]      creation, initialisation, destruction, listening
//   [requests]  the six score-service requests and the two background entry points
//   [answers]   the "httpresponse" handler, by command word
//   [backup]    the backup payload and its restore
//   [placing]   the scene's own placing helpers (nine-slice pictures, label buttons, edit boxes)
//   [screens]   screen switching, the submit screen, the list screens
//   [buttons]   tab and action buttons, the account dialog, the two notifications
//   [table]     the list table's data source and the edit-box delegate
#include "online/LeaderboardScene.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Log.h"
#include "engine/base/ProcessReset.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/javaInvoke.h"
#include "online/AnswerReader.h"
#include "online/BackupLine.h"
#include "online/JSONX.h"
#include "online/LoginDialog.h"
#include "online/OnlineRequest.h"
#include "online/base64.h"
#include "online/score.h"
#include "state/gameData.h"

// init() reads this once for each new instance, so it has to be set before create(): 0 builds the
// full screen, any other value gives a client without nodes.
int LeaderboardScene::UIType = 0;
const char* LeaderboardScene::fontName = "Arial Bold";
const char* LeaderboardScene::pref = "leaderboard/";

namespace {
// The constant exists so that the registration runs during static initialisation; nothing reads it
// afterwards.
[[maybe_unused]] const bool kUiTypeReset =
    eng::restoreOnReset(eng::ResetStage::State, "leaderboard screen kind", LeaderboardScene::UIType);
}  // namespace

namespace {

std::string pic(const char* name) { return std::string(LeaderboardScene::pref) + name; }

// Whole digits without an exponent: 1234567 is written "1234567". The largest float needs 39
// digits, so a list row's points fit the 64 bytes; a longer text would be cut by snprintf rather
// than overrun the buffer.
std::string formatScore(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

// A list row's score: plain decimal text only (digits, an optional leading minus and an
// optional fraction). Anything else, hex, exponents, "nan", or a number too large for its
// float, reads as 0.
double plainDecimal(const std::string& text) {
    // For "-12.5" the scan starts at 1, takes the digits up to the point at 3, then the fraction
    // from 4 to the end, and strtod reads -12.5. At least one digit is needed on each side of a
    // point, so ".5" and "12." both give 0.
    size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const size_t digitsFrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digitsFrom) return 0;
    if (i < text.size() && text[i] == '.') {
        const size_t fractionFrom = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == fractionFrom) return 0;
    }
    // Characters left over mean that the text was more than a plain number: "1e5" stops at the "e"
    // and gives 0.
    if (i != text.size()) return 0;
    const double value = std::strtod(text.c_str(), nullptr);
    // The limit is the float's and not the double's because the callers cast the result to float,
    // and converting a value outside that range is undefined behaviour.
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0;
}

// The pointer leads into gameName itself, so it holds only until that string is next changed. The
// callers here pass it straight on and do not keep it.
const char* gameId() { return gameData::gameName.c_str(); }

// Button words stay on the raised face of the 195 x 104 button pictures (2 px rim, 5 px side
// below): 84 % of its width, 80 % of its height.
const eng::Size kButtonTextArea(160, 76);
// The boxes' frames are drawn inside their 570 x 103 places so that "My Score" above the name
// box and the "Sync Profile" button beside it stay clear of the frame.
const eng::Size kEditFrameInset(56, 16);
// The boxes' placeholders are white: the white field picture is tinted a mid violet here, on
// which both the white placeholder and the black typed text read.
constexpr eng::Color3B kEditFieldTint{150, 125, 205};

}  // namespace

// ---- [life] ---------------------------------------------------------------------------------

eng::Scene* LeaderboardScene::scene() {
    LeaderboardScene* layer = LeaderboardScene::create();
    if (!layer) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// Construction and init() are separate steps so that a failure can be reported: the half-built
// layer is released and null returned. A finished layer is autoreleased, so the caller must retain
// it or add it to a parent, as scene() does.
LeaderboardScene* LeaderboardScene::create() {
    auto* layer = new LeaderboardScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LeaderboardScene::init() {
    if (!initBase()) return false;
    quietMode = false;
    listStatusLabel = nullptr;
    submitStatusLabel = nullptr;
    loginButtonLabel = nullptr;
    // Leaving here keeps screenGroups unset, and that is how stopWaiting(), showScreen() and
    // enabledisbalelead() later tell a background client from the real screen.
    if (UIType != 0) return true;  // a background client: no nodes

    // The score is frozen as text when the screen opens. The "My Score" caption shows this text
    // and submitCallback() posts it, so the player sends the number that was on view even if the
    // balance has changed since.
    scoreText = formatScore(gameData::getData()->score);
    screenGroups = eng::Dictionary::create();
    // create() returns an autoreleased object; this reference keeps the groups alive until the
    // destructor gives it back.
    screenGroups->retain();

    const int W = screenWidth;
    const int H = screenHeight;
    addScaleGraphics(0, 0, static_cast<float>(W), static_cast<float>(H), pic("bg.png").c_str());
    addScaleGraphics(0, 0, static_cast<float>(W), 123, pic("header.png").c_str());

    struct Tab {
        const char* text;
        eng::ImageButton* LeaderboardScene::*field;
        void (LeaderboardScene::*callback)(eng::Ref*);
    };
    // The position in this table is the screen id that the callback passes to showScreen(), so the
    // order must stay the same as in the tabs array there.
    const Tab tabs[] = {
        {"Submit", &LeaderboardScene::submitTab, &LeaderboardScene::submitScoreCallback},
        {"Today", &LeaderboardScene::todayTab, &LeaderboardScene::todayCallback},
        {"Week", &LeaderboardScene::weekTab, &LeaderboardScene::weekCallback},
        {"Ahead Players", &LeaderboardScene::aheadTab, &LeaderboardScene::aheadPlayersCallback},
        {"All Time", &LeaderboardScene::allTimeTab, &LeaderboardScene::allCallback},
    };
    for (int i = 0; i < 5; ++i) {
        // Five tabs at a pitch of 207 take 1035, centred across the screen. With W = 1280 the
        // first stands at 122 and the others at 329, 536, 743 and 950; each picture is 195 wide,
        // which leaves a gap of 12.
        const float x = static_cast<float>((W - 1035) / 2 + 207 * i);
        // The callback is copied out of the table because the table ends with init(), while the
        // button's lambda lives on.
        auto cb = tabs[i].callback;
        this->*tabs[i].field = addLabelButton1(x, 7, 0, 0, [this, cb](eng::Ref* s) { (this->*cb)(s); },
                                               tabs[i].text, 0, nullptr);
    }
    // No screen is shown yet, so showScreen() has no group to hide on its first call.
    currentScreen = -1;
    selectedTab = submitTab;

    // Listening starts before showScreen(0) because building the submit screen may already send
    // the device key request, and its answer must find an observer.
    listen("httpresponse");
    listen("userloggedin");
    listen("enabledisbalelead");
    showScreen(0);
    return true;
}

LeaderboardScene::~LeaderboardScene() {
    // The observers and the backup line both hold a plain pointer to this object, so both must let
    // go of it before it is gone. The three releases below match the three retains made in this
    // class; the other node pointers are not owned.
    eng::NotificationCenter::shared().removeAllObservers(this);
    BackupLine::shared().forget(this);
    if (screenGroups) screenGroups->release();
    if (scoreList) scoreList->release();
    if (submitStatusLabel) submitStatusLabel->release();
}

// Registering the same (instance, name) twice adds nothing (the centre's rule).
void LeaderboardScene::listen(const char* name) {
    // Each handler captures this without retaining it, so every registration relies on
    // stopListening() or the destructor to end it. A name that is not one of the three registers
    // nothing.
    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    const std::string n = name;
    if (n == "httpresponse") {
        nc.addObserver(this, n, [this](eng::Ref* p) { requestResponse(p); });
    } else if (n == "userloggedin") {
        nc.addObserver(this, n, [this](eng::Ref* p) { userloggedin(p); });
    } else if (n == "enabledisbalelead") {
        nc.addObserver(this, n, [this](eng::Ref* p) { enabledisbalelead(p); });
    }
}

void LeaderboardScene::stopListening(const char* name) { eng::NotificationCenter::shared().removeObserver(this, name); }

// A background client's wait ends with its answer. The screen's own instance is only quiet for
// a while (the account dialog's login check): it goes on listening until its Close button.
void LeaderboardScene::stopWaiting() {
    if (screenGroups != nullptr) return;
    stopListening("httpresponse");
    stopListening("enabledisbalelead");
}

// ---- [requests] -----------------------------------------------------------------------------

void LeaderboardScene::getDevKey(const char* game) {
    // The first argument of send() is the command word under which requestResponse() picks out the
    // answer. A new request therefore needs its word in both places.
    JSONX body;
    body.add("game", game);
    OnlineRequest::send("devkey", "/Score.svc/Rest/devid", body.getJSON());
}

// The device field is called "devID" in this body, while the top score, backup and activate bodies
// call it "did". The names are part of what the service is sent, so they cannot be unified on this
// side alone.
void LeaderboardScene::getMyRank(const char* game, const char* devId, const char* report, int asc) {
    JSONX body;
    body.add("game", game);
    body.add("devID", devId);
    body.addInt("asc", asc);
    body.addInt("ahead", 2);
    body.add("report", report);
    OnlineRequest::send("myrank", "/Score.svc/Rest/myrank", body.getJSON());
}

void LeaderboardScene::getTopScorer(const char* game, int count, int asc, const char* report, const char* devId,
                                    int cat) {
    JSONX body;
    body.add("game", game);
    body.add("report", report);
    body.add("did", devId);
    body.addInt("count", count);
    body.addInt("asc", asc);
    body.addInt("cat", cat);
    OnlineRequest::send("topscores", "/Score.svc/Rest/topscores", body.getJSON());
}

// The backup the player asks for, with these values.
void LeaderboardScene::backupdata(const char* game, const char* devId, const char* name, const char* city,
                                  const char* country, float scoreValue, const char* data) {
    // Passing this makes the scene the owner of the backup, which requestResponse() compares with
    // the ticket when an answer comes in.
    BackupLine::shared().send(this, backupBody(game, devId, name, city, country, scoreValue, data));
}

std::string LeaderboardScene::backupBody(const char* game, const char* devId, const char* name, const char* city,
                                         const char* country, float scoreValue, const char* data) {
    // The payload is JSON text of its own. As base64 it travels inside the outer body as one
    // string without quotes to escape, and the restore branch of requestResponse() decodes it
    // again. A null payload is sent as an empty string.
    const std::string raw = data ? data : "";
    const std::string encoded = base64::base64_encode(raw.c_str(), static_cast<unsigned int>(raw.size()));
    JSONX body;
    body.add("game", game);
    body.add("did", devId);
    body.add("name", name);
    body.add("city", city);
    body.add("cont", country);
    body.add("data", encoded.c_str());
    body.addfloat("scr", scoreValue);
    return body.getJSON();
}

// The second step of a post: requestResponse() sends it after a successful backup when the player
// has an account, and the post counts as finished only when this answer arrives.
void LeaderboardScene::activateBackup(const char* game, const char* devId, const char* pid) {
    JSONX body;
    body.add("game", game);
    body.add("did", devId);
    body.add("pid", pid);
    OnlineRequest::send("activate", "/Score.svc/Rest/activate", body.getJSON());
}

void LeaderboardScene::restoreScore(const char* game, const char* pid) {
    JSONX body;
    body.add("game", game);
    body.add("pid", pid);
    OnlineRequest::send("restore", "/Score.svc/Rest/restore", body.getJSON());
}

void LeaderboardScene::getUniqueKey() {
    // With a device key already stored there is nothing to ask, and neither the mode nor the
    // listeners change.
    if (!gameData::getData()->devid.empty()) return;
    quietMode = true;
    // stopWaiting() takes the observer away after an answer, so each background request has to
    // register again before it is sent.
    listen("httpresponse");
    getDevKey(gameId());
}

void LeaderboardScene::getMyLeaderboardRank() {
    // Quiet mode keeps the answer off the screen. handleMyRank() then passes the rank on as a
    // "rankupdate" notification and follows it with a backup of the current state.
    quietMode = true;
    listen("httpresponse");
    getMyRank(gameId(), gameData::getData()->devid.c_str(), "all", 0);
}

// The player's backup of the current state, sent with the given score as "scr": it waits its
// turn on the line, and only its answer is shown.
void LeaderboardScene::sendBackup(float scoreValue) {
    gameData* d = gameData::getData();
    const std::string payload = getBackupData();
    backupdata(gameId(), d->devid.c_str(), d->name.c_str(), d->city.c_str(), d->country.c_str(), scoreValue,
               payload.c_str());
}

// A backup the game makes by itself (after a device key or a rank answer): the state of the
// moment it goes out, the whole payload or, right after a new device key, none.
void LeaderboardScene::sendGameBackup(bool withPayload) {
    // The lambda captures the flag and not the scene. It reads gameData when it is called, through
    // helpers that need no instance, so building the body does not depend on this object still
    // being there.
    BackupLine::shared().sendLatest(this, [withPayload] {
        gameData* d = gameData::getData();
        const std::string payload = withPayload ? backupPayload() : std::string();
        return backupBody(gameId(), d->devid.c_str(), d->name.c_str(), d->city.c_str(), d->country.c_str(),
                          static_cast<float>(d->score), payload.c_str());
    });
}

// ---- [answers] ------------------------------------------------------------------------------

void LeaderboardScene::showMessage(eng::TextLabel* label, eng::Color3B colour, const char* text) {
    // The labels exist only once their screen has been built, so callers may pass one that is
    // still null and the message is dropped.
    if (!label) return;
    label->setColor(colour);
    label->setString(text);
}

// Runs for each "httpresponse" notification while this instance listens. The order matters:
// backups that are not this screen's are dropped first, then a request without an answer frees its
// button, and only then is the text parsed and handed on by command word.
void LeaderboardScene::requestResponse(eng::Ref* payload) {
    eng::log("response: %s", answer::redactedEnvelope(answer::payloadText(payload)).c_str());
    const answer::Envelope envelope = answer::readEnvelope(payload);
    // Only the player's own backup is answered on the screen: a background one (a rank
    // refresh's, answered first when it went out first) says nothing about the post.
    if (envelope.command == "backup") {
        // The ticket is fetched before the test for empty data, so a backup that failed to connect
        // is matched to its owner as well.
        const BackupLine::Ticket ticket = BackupLine::shared().answered(payload);
        if (ticket.owner != this || !ticket.playerAsked) return;
    }
    if (envelope.data.empty()) {
        // No answer will come for this request: its button works again.
        if (envelope.command == "backup" || envelope.command == "activate") postPending = false;
        if (envelope.command == "restore") restorePending = false;
        if (!quietMode) {
            showMessage(listStatusLabel ? listStatusLabel : submitStatusLabel, eng::colors::red,
                        "Error! unable to connect");
        }
        return;
    }
    rapidjson::Document doc;
    const bool isObject = answer::parseObject(envelope.data, doc);
    const rapidjson::Value& ans = doc;
    // A text that is no JSON object gives false here without its members being looked at. Each
    // handler leaves on false before it reads from ans, which matters because FindMember may only
    // be called on an object.
    const bool ok = isObject && answer::stringMember(ans, "status") == "success";
    const std::string& command = envelope.command;

    if (command == "devkey") {
        handleDevKey(ok, ans);
    } else if (command == "myrank") {
        handleMyRank(ok, ans);
    } else if (command == "backup" || command == "activate" || command == "restore") {
        if (quietMode) {
            // Nothing is shown and nothing follows, but the request is answered: its button
            // works again (only this screen sends these, and a backup's answer here is its own).
            if (command == "restore") restorePending = false;
            else postPending = false;
            return;
        }
        if (!ok) {
            if (command == "restore") restorePending = false;
            else postPending = false;
            showMessage(submitStatusLabel, eng::colors::red, "Error!");
        } else if (command == "backup") {
            showMessage(submitStatusLabel, eng::colors::green, "Score updated Successfully!");
            // Only an account can be linked: logged out, the post's own outcome is the answer.
            gameData* d = gameData::getData();
            if (!d->pid.empty()) {
                // postPending stays set here, so the Post and Backup buttons send nothing more
                // until the "activate" answer or a failure clears it.
                activateBackup(gameId(), d->devid.c_str(), d->pid.c_str());
            } else {
                postPending = false;
            }
        } else if (command == "activate") {
            postPending = false;
            showMessage(submitStatusLabel, eng::colors::green, "Score backedup Successfully!");
        } else {
            const std::string decoded = base64::base64_decode(answer::stringMember(ans, "backup"));
            // The result is -1 for a backup that cannot be used, which fails both tests below and
            // ends in the error message. With 500 coins held, a backup of 200 asks first, while
            // one of 500 or 800 is restored at once.
            const double restored = restorableScore(decoded);
            if (restored >= 0 && restored < gameData::getData()->score && submitStatusLabel) {
                // restorePending is left set while the question is open, so a second press of
                // Restore does nothing. replaceAnswered() clears it.
                askReplace(decoded, restored);  // fewer coins than the player holds: ask first
            } else if (restored >= 0 && restoreData(decoded)) {
                restorePending = false;
                showMessage(submitStatusLabel, eng::colors::green, "Score restored Successfully!");
            } else {
                // A backup we cannot read restored nothing: say so rather than report success.
                restorePending = false;
                showMessage(submitStatusLabel, eng::colors::red, "Error!");
            }
        }
    } else if (command == "topscores") {
        handleTopScores(ok, ans);
    } else if (command == "profile") {
        handleProfile(ok, ans);
    }
}

void LeaderboardScene::handleDevKey(bool ok, const rapidjson::Value& ans) {
    if (!ok) {
        if (quietMode) {
            stopWaiting();
        } else {
            // The key is asked for by the submit screen, where no list label exists yet: the
            // message goes where the player can see it (as the connection error does).
            showMessage(listStatusLabel ? listStatusLabel : submitStatusLabel, eng::colors::red,
                        "Error in registering app");
        }
        return;
    }
    gameData* d = gameData::getData();
    // The key is stored and saved before anything else happens, because the backup below puts
    // devid into its body.
    d->devid = answer::stringMember(ans, "devid");
    eng::log("devkey: %s", "***");  // the key identifies this install on the server: never logged
    d->save();
    if (quietMode) {
        // The wait can end before the backup goes out: its answer would be ignored anyway, since
        // requestResponse() reacts only to backups the player asked for.
        stopWaiting();
        sendGameBackup(false);
    } else {
        // getSubmitLayer() disables these two buttons while there is no device key; this is where
        // they come back to life.
        if (postButton) postButton->setEnabled(true);
        if (backupButton) backupButton->setEnabled(true);
    }
}

void LeaderboardScene::handleMyRank(bool ok, const rapidjson::Value& ans) {
    if (!ok) return;  // a quiet instance keeps listening for the next try
    const std::string rank = answer::stringMember(ans, "rank");
    // A successful answer without a rank announces nothing and makes no backup, but it still ends
    // the wait of a quiet instance below.
    if (!rank.empty()) {
        eng::NotificationCenter::shared().post("rankupdate", eng::Text::createWithString(rank));
        sendGameBackup(true);
    }
    if (quietMode) stopWaiting();
}

void LeaderboardScene::handleTopScores(bool ok, const rapidjson::Value& ans) {
    if (quietMode) return;
    if (!ok) {
        showMessage(listStatusLabel, eng::colors::red, "Error! while retrieving list");
        return;
    }
    const std::string rank = answer::stringMember(ans, "rank");
    auto list = ans.FindMember("list");
    // An answer without a list is not an error: the table is then reloaded with what scoreList
    // holds, and the status text is cleared all the same.
    if (list != ans.MemberEnd() && list->value.IsArray() && scoreList) {
        for (const rapidjson::Value& item : list->value.GetArray()) {
            score* row = score::create();
            row->name = answer::stringMember(item, "name");
            row->pid = answer::stringMember(item, "pid");
            row->city = answer::stringMember(item, "city");
            row->country = answer::stringMember(item, "cont");
            // The score arrives as text. plainDecimal() gives 0 for anything unreadable or beyond
            // the float range, so the cast is always defined.
            row->points = static_cast<float>(plainDecimal(answer::stringMember(item, "scr")));
            scoreList->add(row);
        }
    }
    // Reloading makes the table ask this class for its rows again, so it has to follow the filling
    // of scoreList.
    if (scoreTable) scoreTable->reloadData();
    if (!rank.empty() && myRankLabel) myRankLabel->setString("MY RANK: " + rank);
    if (listStatusLabel) listStatusLabel->setString("");
}

void LeaderboardScene::handleProfile(bool ok, const rapidjson::Value& ans) {
    if (quietMode) return;
    if (!ok) {
        showMessage(submitStatusLabel, eng::colors::red, "Error! while retrieving profile");
        return;
    }
    gameData* d = gameData::getData();
    d->city = answer::stringMember(ans, "city");
    d->country = answer::stringMember(ans, "cont");
    d->name = answer::stringMember(ans, "name");
    d->save();
    // The boxes must follow the stored profile, because submitCallback() copies them back into
    // gameData: old text left in them would overwrite the fetched values at the next post.
    if (nameBox) nameBox->setText(d->name);
    if (cityBox) cityBox->setText(d->city);
    if (countryBox) countryBox->setText(d->country);
    showMessage(submitStatusLabel, eng::colors::green, "Successfully fetched profile data!");
}

// ---- [backup] -------------------------------------------------------------------------------

std::string LeaderboardScene::getBackupData() { return backupPayload(); }

// With 1234 coins and 12 games the result is {"score":1234.0,"gamecount":12.0,"sound":"1"}.
// restoreData() reads these same three names, so a change here must be made there too, and backups
// already stored keep the old names.
std::string LeaderboardScene::backupPayload() {
    gameData* d = gameData::getData();
    JSONX payload;
    payload.addfloat("score", static_cast<float>(d->score));
    payload.addfloat("gamecount", static_cast<float>(d->games));
    payload.add("sound", "1");
    return payload.getJSON();
}

// Tells what a restore would give without changing anything, or -1 if the backup is unusable; a
// real balance is not negative, so the two cannot be confused. The checks are the same as in
// restoreData() and must stay in step, or the player could be asked about a restore that is then
// refused.
double LeaderboardScene::restorableScore(const std::string& decoded) {
    rapidjson::Document parsed;
    if (!answer::parseObject(decoded, parsed)) return -1;
    const rapidjson::Value& doc = parsed;
    auto scoreIt = doc.FindMember("score");
    if (scoreIt == doc.MemberEnd() || !scoreIt->value.IsNumber()) return -1;
    const double restored = scoreIt->value.GetDouble();
    if (!std::isfinite(restored) || restored < 0 || restored > gameData::kMaxScore) return -1;
    // Rounding to float matters above 16777216: a backup of 16777217 comes back as 16777216. The
    // question to the player therefore names the very number that would be stored.
    return static_cast<double>(static_cast<float>(restored));  // as restoreData keeps it
}

void LeaderboardScene::askReplace(const std::string& decoded, double restoredScore) {
    // At most one question is open at a time; a newer one replaces the box and the text waiting
    // behind it.
    if (replaceBox) replaceBox->removeFromParent();
    pendingRestore = decoded;
    auto* box = eng::Node::create();
    // The box goes above all present children, and its picture, buttons and labels are placed
    // inside it, so removing this one node takes the whole question away.
    addChild(box, static_cast<int>(childCount()) + 10);
    replaceBox = box;
    const float W = static_cast<float>(screenWidth);
    const float H = static_cast<float>(screenHeight);
    addScaleGraphics(W / 2 - 330, H / 2 - 150, 660, 300, pic("board.png").c_str(), box);
    const std::string question = formatScore(gameData::getData()->score);
    char text[160];
    // Each formatScore() text has at most 63 characters, so the longest sentence is 8 + 63 + 12 +
    // 63 + 1 characters and with its terminator fills 148 of the 160 bytes.
    std::snprintf(text, sizeof text, "Replace %s coins with %s?", question.c_str(), formatScore(restoredScore).c_str());
    eng::TextLabel* label = eng::TextLabel::create(text, fontName, textUnit() * 0.5f, eng::Size(620, 120),
                                                   eng::HAlign::Center, eng::VAlign::Center);
    label->setPosition(labelPosition(W / 2, H / 2 - 60));
    label->setColor(eng::colors::white);
    addPlaced(label, box);
    struct Choice { float x; const char* text; bool yes; };
    // The buttons are 195 wide and lie evenly about the middle: Yes runs from W/2 - 230 to W/2 -
    // 35, No from W/2 + 35 to W/2 + 230.
    for (const Choice& c : {Choice{W / 2 - 230, "Yes", true}, Choice{W / 2 + 35, "No", false}}) {
        // The choice is copied into the lambda because c is gone after its turn of the loop.
        addButton(c.x, H / 2 + 20, pic("button1.png").c_str(), pic("buttonfocus1.png").c_str(),
                  pic("buttondisabled1.png").c_str(), [this, yes = c.yes](eng::Ref*) { replaceAnswered(yes); }, box);
        eng::TextLabel* choice = eng::TextLabel::create(c.text, fontName, textUnit() * 0.5f, eng::Size(195, 104),
                                                        eng::HAlign::Center, eng::VAlign::Center);
        choice->setPosition(labelPosition(c.x + 97, H / 2 + 72));
        choice->setColor(eng::colors::black);
        addPlaced(choice, box);
    }
}

void LeaderboardScene::replaceAnswered(bool yes) {
    // This call removes the box that holds the pressed button, and a restore sends a notification
    // to other listeners. The extra reference keeps the scene alive until the last message has
    // been shown.
    eng::RefPtr<LeaderboardScene> keep(this);
    // The text is taken out before anything else runs, so no answer can use it twice. The clear()
    // is needed because a moved-from string may hold anything.
    const std::string decoded = std::move(pendingRestore);
    pendingRestore.clear();
    if (replaceBox) {
        replaceBox->removeFromParent();
        replaceBox = nullptr;
    }
    // The question is settled whichever way it was answered, so the Restore button works again
    // even if the restore below fails.
    restorePending = false;
    if (yes && restoreData(decoded)) {
        showMessage(submitStatusLabel, eng::colors::green, "Score restored Successfully!");
    } else if (yes) {
        showMessage(submitStatusLabel, eng::colors::red, "Error!");
    } else {
        showMessage(submitStatusLabel, eng::colors::green, "Your coins were kept");
    }
}

bool LeaderboardScene::restoreData(std::string decoded) {
    // Every check that can refuse the backup comes before the first write to gameData, so a
    // refused one leaves the player's state as it was.
    rapidjson::Document parsed;
    if (!answer::parseObject(decoded, parsed)) return false;
    const rapidjson::Value& doc = parsed;  // const iterators compare unambiguously in C++20
    auto scoreIt = doc.FindMember("score");
    if (scoreIt == doc.MemberEnd() || !scoreIt->value.IsNumber()) return false;
    // A balance is whole coins a double holds exactly: a backup claiming anything else is
    // refused like an unreadable one.
    const double restored = scoreIt->value.GetDouble();
    if (!std::isfinite(restored) || restored < 0 || restored > gameData::kMaxScore) return false;

    gameData* d = gameData::getData();
    d->score = static_cast<double>(static_cast<float>(restored));
    float games = 0;
    auto gamesIt = doc.FindMember("gamecount");
    if (gamesIt != doc.MemberEnd() && gamesIt->value.IsNumber()) games = gamesIt->value.GetFloat();
    // Truncation toward zero, kept inside int (a wild value must not be undefined behaviour).
    if (!std::isfinite(games)) games = 0;
    // The limits are tested before the cast, since converting a float that does not fit into an
    // int is undefined. A count of 12.9 becomes 12, -3 becomes 0, and anything from kMaxGames
    // upwards becomes kMaxGames.
    d->games = games >= static_cast<float>(gameData::kMaxGames) ? gameData::kMaxGames
               : games <= 0                                      ? 0
                                                                 : static_cast<int>(games);
    // Only the string "0" turns the sound off.
    d->sound = answer::stringMember(doc, "sound") != "0";
    // Saving comes before the notification, so whoever reacts to the new balance finds it already
    // stored.
    d->save();
    eng::NotificationCenter::shared().post("updateinventory",
                                           eng::Text::createWithString(formatScore(d->score)));
    return true;
}

// ---- [placing] ------------------------------------------------------------------------------

eng::NineSliceSprite* LeaderboardScene::addScaleGraphics(float x, float y, float w, float h, const char* file,
                                                          eng::Node* target) {
    eng::NineSliceSprite* sprite = eng::NineSliceSprite::create(file ? file : "");
    sprite->setPreferredSize(eng::Size(w, h));
    sprite->setAnchorPoint({0.5f, 0.5f});
    // The arguments give the top left corner with y counted downwards, while the node is placed by
    // its centre with y counted upwards. At scale 1, origin 0 and height 720, a 1280 x 123 header
    // at (0, 0) gets its centre at (640, 658.5).
    sprite->setPosition(visibleOrigin.x + (x + w / 2) * scaleX, visibleOrigin.y + height - (y + h / 2) * scaleY);
    addPlaced(sprite, target);
    return sprite;
}

// The caption is a node of its own beside the button and not its child, so it has to be in the
// group to be hidden along with it. This method adds the caption only; the button is returned and
// the caller must add it.
eng::ImageButton* LeaderboardScene::addLabelButton(float x, float y, ButtonCallback callback, const char* text,
                                                   int /*unused*/, eng::Array* group) {
    eng::ImageButton* button = addButton(x, y, pic("button1.png").c_str(), pic("buttonfocus1.png").c_str(),
                                         pic("buttondisabled1.png").c_str(), std::move(callback), nullptr);
    eng::TextLabel* label = eng::TextLabel::create(text ? text : "", fontName, textUnit() * 0.5f, eng::Size(195, 104),
                                                   eng::HAlign::Center, eng::VAlign::Center);
    label->setShrinkToFit(kButtonTextArea, textUnit() * 0.3f);
    // 97 and 52 lead from the picture's corner to the middle of its 195 x 104 face.
    label->setPosition(labelPosition(x + 97, y + 52));
    label->setColor(eng::colors::black);
    addPlaced(label, nullptr);
    // A caller that wants to change the caption later must fetch it from here before the next call
    // of this method overwrites it.
    lastButtonLabel = label;
    if (group) group->add(label);
    return button;
}

eng::ImageButton* LeaderboardScene::addLabelButton1(float x, float y, float /*unusedW*/, float /*unusedH*/,
                                                    ButtonCallback callback, const char* text, int /*unused*/,
                                                    eng::Array* group) {
    // The tabs use the pictures the other way round from the action buttons: button3 at rest and
    // button1 when pressed. showScreen() swaps the two on the chosen tab. lastButtonLabel is left
    // alone here.
    eng::ImageButton* button = addButton(x, y, pic("button3.png").c_str(), pic("button1.png").c_str(),
                                         pic("button1.png").c_str(), std::move(callback), nullptr);
    eng::TextLabel* label = eng::TextLabel::create(text ? text : "", fontName, textUnit() * 0.5f, eng::Size(195, 104),
                                                   eng::HAlign::Center, eng::VAlign::Center);
    label->setShrinkToFit(kButtonTextArea, textUnit() * 0.3f);
    label->setPosition(labelPosition(x + 97, y + 52));
    label->setColor(eng::colors::black);
    addPlaced(label, nullptr);
    if (group) group->add(label);
    return button;
}

eng::EditBox* LeaderboardScene::addEditControl(float x, float y, const char* placeholder, float fontSize,
                                               int maxLength) {
    eng::EditBox* box = eng::EditBox::create(eng::Size(570, 103), pic("editbox1.png"));
    box->setFrameInset(kEditFrameInset);
    box->background()->setColor(kEditFieldTint);
    // y goes to the box as it is and counts from the bottom, so callers pass H - 320 to put a box
    // level with a caption placed at 320 from the top.
    box->setPosition(x, y);
    box->setFont(fontName, static_cast<float>(static_cast<int>(fontSize)));
    box->setFontColor(eng::colors::black);
    box->setPlaceholder(placeholder ? placeholder : "");
    box->setPlaceholderColor(eng::colors::white);
    box->setMaxLength(maxLength);
    box->setReturnKeyType(eng::ReturnKeyType::Done);
    box->setCapitalisation(eng::Capitalisation::Sentences);
    box->setDelegate(this);
    // The z value grows with the number of children, so a node added later lies above the earlier
    // ones.
    addChild(box, static_cast<int>(childCount()) + 1);
    return box;
}

// ---- [screens] ------------------------------------------------------------------------------

void LeaderboardScene::showScreen(int id) {
    // A background client has no screens to switch.
    if (!screenGroups) return;
    auto setGroupVisible = [this](int screen, bool visible) {
        // Each screen is an array of its nodes, stored under its id as text, "0" to "4". The nodes
        // are also children of the scene; the array only serves to show and hide them together.
        // The cast below requires that nothing but nodes is ever added to a group.
        if (auto* group = screenGroups->get<eng::Array>(std::to_string(screen))) {
            for (eng::Ref* r : *group) static_cast<eng::Node*>(r)->setVisible(visible);
            return true;
        }
        return false;
    };
    // Hiding comes before showing, so a press on the tab that is already open hides its group and
    // shows it again instead of leaving it hidden.
    if (currentScreen != -1) setGroupVisible(currentScreen, false);
    currentScreen = id;
    // A screen is built on its first visit, and for the lists that is also when the request goes
    // out. Later visits show the same nodes again without a new request.
    if (!setGroupVisible(id, true)) {
        eng::Array* group = id == 0 ? getSubmitLayer() : getListLayer(id);
        screenGroups->set(std::to_string(id), group);
    }

    // The tab being left gets its resting pictures back before selectedTab moves on; done later,
    // the old tab would go on looking chosen.
    if (selectedTab) {
        selectedTab->normalImage()->setPicture(pic("button3.png"));
        selectedTab->selectedImage()->setPicture(pic("button1.png"));
    }
    // The index is the screen id, in the same order as the tab table in init().
    eng::ImageButton* tabs[] = {submitTab, todayTab, weekTab, aheadTab, allTimeTab};
    if (id >= 0 && id < 5) selectedTab = tabs[id];
    if (selectedTab) {
        selectedTab->normalImage()->setPicture(pic("button1.png"));
        selectedTab->selectedImage()->setPicture(pic("button3.png"));
        selectedTab->setSelected(selectedTab->isSelected());  // re-show the current picture
    }
}

eng::Array* LeaderboardScene::getSubmitLayer() {
    eng::Array* group = eng::Array::create();
    gameData* d = gameData::getData();
    const int W = screenWidth;
    const int H = screenHeight;
    const float unit = textUnit();
    const int small = static_cast<int>(unit * 0.4f);

    group->add(addScaleGraphics(static_cast<float>(W / 2 - 450), 123, 900, static_cast<float>(H - 125),
                                pic("board.png").c_str()));

    eng::TextLabel* hint = eng::TextLabel::create("Enter leaderboard display info or get it from your profile",
                                                  fontName, unit * 0.5f, eng::Size(600, 150), eng::HAlign::Center,
                                                  eng::VAlign::Center);
    hint->setColor(eng::colors::red);
    hint->setPosition(labelPosition(static_cast<float>(W / 2 - 100), 180));
    addPlaced(hint, nullptr);
    group->add(hint);

    loginButton = addLabelButton(static_cast<float>(W / 2 + 240), 140, [this](eng::Ref* s) { loginCallback(s); },
                                 d->pid.empty() ? "Login" : "Logout", 0, group);
    // Read at once, because the Sync Profile button below puts its own caption into
    // lastButtonLabel. loginCallback() and userloggedin() change this text between "Login" and
    // "Logout".
    loginButtonLabel = lastButtonLabel;
    group->add(loginButton);
    group->add(addLabelButton(static_cast<float>(W / 2 + 240), 250, [this](eng::Ref* s) { syncCallback(s); },
                              "Sync Profile", 0, group));

    auto caption = [&](float x, float y, const std::string& text) {
        eng::TextLabel* l = addLabel(x, y, text.c_str(), fontName, small);
        l->setColor(eng::colors::black);
        group->add(l);
    };
    caption(static_cast<float>(W / 2), 260, "My Score:     " + scoreText);
    caption(static_cast<float>(W / 2 - 350), 320, "Name:");
    nameBox = addEditControl(static_cast<float>(W / 2), static_cast<float>(H - 320), "Enter name", unit * 0.4f, 20);
    nameBox->setText(d->name);
    group->add(nameBox);
    caption(static_cast<float>(W / 2 - 350), 427, "City:");
    cityBox = addEditControl(static_cast<float>(W / 2), static_cast<float>(H - 427), "Enter City", unit * 0.4f, 16);
    cityBox->setText(d->city);
    group->add(cityBox);
    caption(static_cast<float>(W / 2 - 350), 534, "Country:");
    countryBox =
        addEditControl(static_cast<float>(W / 2), static_cast<float>(H - 534), "Enter Country", unit * 0.4f, 16);
    countryBox->setText(d->country);
    group->add(countryBox);

    // Four buttons of 195 at a pitch of 210 run from W/2 - 420 to W/2 + 405, inside the board that
    // reaches from W/2 - 450 to W/2 + 450.
    const float row = static_cast<float>(H - 120);
    postButton = addLabelButton(static_cast<float>(W / 2 - 420), row, [this](eng::Ref* s) { submitCallback(s); },
                                "Post Score", 0, group);
    group->add(postButton);
    backupButton = addLabelButton(static_cast<float>(W / 2 - 210), row, [this](eng::Ref* s) { backupCallback(s); },
                                  "Backup Score", 0, group);
    group->add(backupButton);
    group->add(addLabelButton(static_cast<float>(W / 2), row, [this](eng::Ref* s) { restoreCallback(s); },
                              "Restore Score", 0, group));
    group->add(addLabelButton(static_cast<float>(W / 2 + 210), row, [this](eng::Ref* s) { closeCallback(s); },
                              "Close", 0, group));

    // The label is retained because answers write to it at any time, whichever screen is on view.
    // An earlier one is released first, so the destructor has just one reference to give back.
    if (submitStatusLabel) submitStatusLabel->release();
    submitStatusLabel = addLabel(static_cast<float>(W / 2), static_cast<float>(H - 170), "", fontName,
                                 static_cast<int>(unit * 0.5f));
    submitStatusLabel->retain();
    submitStatusLabel->setColor(eng::colors::green);
    group->add(submitStatusLabel);

    // The post and backup bodies carry the device key, so their buttons stay off until
    // handleDevKey() has one. Restore sends no device key and remains usable.
    if (d->devid.empty()) {
        postButton->setEnabled(false);
        backupButton->setEnabled(false);
        getDevKey(gameId());
    }
    nameBox->setText(d->name);
    cityBox->setText(d->city);
    countryBox->setText(d->country);
    return group;
}

eng::Array* LeaderboardScene::getListLayer(int id) {
    eng::Array* group = eng::Array::create();
    const int W = screenWidth;
    const int H = screenHeight;
    const float unit = textUnit();

    group->add(addScaleGraphics(static_cast<float>(W / 2 - 450), 123, 900, static_cast<float>(H - 125),
                                pic("board.png").c_str()));
    group->add(addGraphics(static_cast<float>(W / 2 - 365), 135, pic("popupheader.png").c_str()));
    const struct {
        float x;
        const char* text;
    } titles[] = {{static_cast<float>(W / 2 - 165), "Score"},
                  {static_cast<float>(W / 2 - 65), "Player"},
                  {static_cast<float>(W / 2 + 235), "City / Country"}};
    for (const auto& t : titles) {
        eng::TextLabel* l = eng::TextLabel::create(t.text, fontName, unit * 0.5f, eng::Size(300, 65), eng::HAlign::Left,
                                                   eng::VAlign::Center);
        l->setColor(eng::colors::white);
        l->setPosition(labelPosition(t.x, 170));
        addPlaced(l, nullptr);
        group->add(l);
    }
    // This text stays until handleTopScores() clears it or an error message replaces it.
    listStatusLabel = addLabel(static_cast<float>(W / 2), static_cast<float>(H / 2), "Loading info...", fontName,
                               static_cast<int>(unit * 0.5f));
    listStatusLabel->setColor(eng::colors::black);
    group->add(listStatusLabel);

    if (!scoreList) {
        scoreList = eng::Array::create();
        scoreList->retain();
    }
    // All lists share one array of rows, so the rows of the list built before must go before the
    // new table starts to read it.
    scoreList->clear();
    scoreTable = eng::TableView::create(this, eng::Size(730, static_cast<float>(H - 327)));
    scoreTable->setDelegate(this);
    scoreTable->setPosition(static_cast<float>(W / 2 - 365), 130);
    addChild(scoreTable, static_cast<int>(childCount()) + 1);
    group->add(scoreTable);

    myRankLabel = addLabel(static_cast<float>(W / 3), static_cast<float>(H - 65), "MY RANK: ",
                           static_cast<int>(unit * 0.6f));
    myRankLabel->setColor(eng::colors::black);
    group->add(myRankLabel);
    group->add(addLabelButton(static_cast<float>(W / 2 + 235), static_cast<float>(H - 120),
                              [this](eng::Ref* s) { closeCallback(s); }, "Close", 0, group));

    // One row for each list screen, in the order of ids 1 to 4. Screens 3 and 4 both ask for the
    // "all" report and differ only in cat.
    static const struct {
        const char* report;
        int cat;
    } kinds[] = {{"daily", 1}, {"weekly", 1}, {"all", 2}, {"all", 1}};
    // The range test guards the index: id 1 reads row 0 and id 4 reads row 3, while any other id
    // sends no request.
    if (id >= 1 && id <= 4) {
        getTopScorer(gameId(), 10, 0, kinds[id - 1].report, gameData::getData()->devid.c_str(), kinds[id - 1].cat);
    }
    return group;
}

// ---- [buttons] ------------------------------------------------------------------------------

void LeaderboardScene::submitScoreCallback(eng::Ref*) { showScreen(0); }
// The ids passed here are used in three places: as the key in screenGroups, as the index of the
// tabs in showScreen() and, less one, as the row of kinds in getListLayer(). Moving a list means
// changing all of them together.
void LeaderboardScene::todayCallback(eng::Ref*) { showScreen(1); }
void LeaderboardScene::weekCallback(eng::Ref*) { showScreen(2); }
void LeaderboardScene::aheadPlayersCallback(eng::Ref*) { showScreen(3); }
void LeaderboardScene::allCallback(eng::Ref*) { showScreen(4); }

void LeaderboardScene::openLoginDialog(int action) {
    // This scene hears its own notification: enabledisbalelead() hides the submit screen's nodes
    // on "0", so they do not show around the dialog, and a "1" brings them back.
    eng::NotificationCenter::shared().post("enabledisbalelead", eng::Text::createWithString("0"));
    // Remembers what the player was about to do, for userloggedin() to carry on with: 1 is sync, 2
    // restore, 3 backup, and -1 a plain login with nothing to follow.
    pendingAction = action;
    LoginDialog* dialog = LoginDialog::create();
    if (!dialog) return;
    dialog->getLoginLayer(true);
    loginDialog = dialog;
    popupOpen = true;
    dialog->parentScreen = this;
    dialog->setPosition(static_cast<float>(screenWidth / 2 - dialog->screenWidth / 2),
                        static_cast<float>(screenHeight / 2 - dialog->screenHeight / 2));
    addChild(dialog, static_cast<int>(childCount()) + 1);
}

void LeaderboardScene::loginCallback(eng::Ref*) {
    gameData* d = gameData::getData();
    // The button is a switch. With an account present it logs out on this device alone: the id is
    // cleared and saved, the caption changes, and no request is sent.
    if (!d->pid.empty()) {
        d->pid.clear();
        d->save();
        if (loginButtonLabel) loginButtonLabel->setString("Login");
        return;
    }
    openLoginDialog(-1);
    if (loginDialog) loginDialog->setPosition(loginDialog->position() + eng::Vec2(0, 30));
}

void LeaderboardScene::syncCallback(eng::Ref*) {
    gameData* d = gameData::getData();
    if (!d->pid.empty()) {
        // The answer comes back under the command word "profile" and is written into the boxes by
        // handleProfile().
        LoginDialog::getProfile(d->pid.c_str());
    } else {
        openLoginDialog(1);
    }
}

void LeaderboardScene::submitCallback(eng::Ref*) {
    gameData* d = gameData::getData();
    // The typed details are stored and saved even when the post itself is held back below, so
    // pressing the button during a pending post does not lose them.
    if (nameBox) d->name = nameBox->text();
    if (cityBox) d->city = cityBox->text();
    if (countryBox) d->country = countryBox->text();
    d->save();
    if (postPending) return;  // the last post is not answered yet
    // Set before sending, and cleared in requestResponse() by a failure, by the "activate" answer
    // or, without an account, by the backup's own answer.
    postPending = true;
    // "scr" is the score shown on this screen; the payload carries the current one.
    sendBackup(static_cast<float>(plainDecimal(scoreText)));  // our own "%.0f" text
}

void LeaderboardScene::backupCallback(eng::Ref*) {
    if (submitStatusLabel) submitStatusLabel->setString("");
    gameData* d = gameData::getData();
    // Unlike a post, a backup needs an account, so without one the login comes first and
    // userloggedin() then sends it. The score sent is the current one and not the text frozen in
    // scoreText.
    if (!d->pid.empty()) {
        if (postPending) return;
        postPending = true;
        sendBackup(static_cast<float>(d->score));
    } else {
        openLoginDialog(3);
    }
}

void LeaderboardScene::restoreCallback(eng::Ref*) {
    if (submitStatusLabel) submitStatusLabel->setString("");
    gameData* d = gameData::getData();
    if (!d->pid.empty()) {
        if (restorePending) return;  // asked already, or waiting for Yes or No
        restorePending = true;
        restoreScore(gameId(), d->pid.c_str());
    } else {
        openLoginDialog(2);
    }
}

void LeaderboardScene::closeCallback(eng::Ref*) {
    stopListening("httpresponse");
    stopListening("userloggedin");
    stopListening("enabledisbalelead");
    javaInvoke::showAds(1);
    // Popping comes last because it may drop the last reference to this scene; no member may be
    // touched after it.
    eng::Director::shared().popScene();
}

void LeaderboardScene::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // The topmost dialog (a sign-up stacks over the login) is the one Back closes.
    const std::vector<eng::Node*> children = this->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto* dialog = dynamic_cast<LoginDialog*>(*it)) {
            dialog->closeCallback(nullptr);
            return;
        }
    }
    closeCallback(nullptr);
}

void LeaderboardScene::userloggedin(eng::Ref* payload) {
    if (!loginButtonLabel) return;
    const bool in = answer::payloadText(payload) == "1";
    loginButtonLabel->setString(in ? "Logout" : "Login");
    gameData* d = gameData::getData();
    // Carries on with the button press that led to the login. The values are those given to
    // openLoginDialog(); -1 falls to the default and does nothing more.
    switch (pendingAction) {
        case 1:
            syncCallback(nullptr);
            break;
        case 2:
            // The request is sent directly and not through restoreCallback(), so the flag that
            // blocks a second press must be set here. The backup case below does the same with
            // postPending.
            restorePending = true;
            restoreScore(gameId(), d->pid.c_str());
            break;
        case 3:
            postPending = true;
            sendBackup(static_cast<float>(d->score));
            break;
        default:
            break;
    }
}

void LeaderboardScene::enabledisbalelead(eng::Ref* payload) {
    if (!screenGroups) return;
    // Only the submit screen's group is affected, and before that screen has been built there is
    // nothing to switch. Any payload other than "1" hides it.
    auto* group = screenGroups->get<eng::Array>("0");
    if (!group) return;
    const bool visible = answer::payloadText(payload) == "1";
    for (eng::Ref* r : *group) static_cast<eng::Node*>(r)->setVisible(visible);
}

// ---- [table] --------------------------------------------------------------------------------

void LeaderboardScene::editBoxTextChanged(eng::EditBox* box, const std::string& text) {
    if (box && (box == nameBox || box == cityBox || box == countryBox)) box->setText(text);
}

// The width is that of the table itself, and the height of 65 is also the height of the text boxes
// in tableCellAtIndex(); the two must change together.
eng::Size LeaderboardScene::tableCellSizeForIndex(eng::TableView*, long) { return eng::Size(730, 65); }

long LeaderboardScene::numberOfCellsInTableView(eng::TableView*) {
    return scoreList ? static_cast<long>(scoreList->count()) : 0;
}

eng::TableViewCell* LeaderboardScene::tableCellAtIndex(eng::TableView*, long index) {
    eng::TableViewCell* cell = eng::TableViewCell::create();
    eng::Sprite* stripe = eng::Sprite::create(pic(index % 2 != 0 ? "liststripe1.png" : "liststripe2.png"));
    stripe->setAnchorPoint({0, 0});
    stripe->setPosition(0, 0);
    cell->addChild(stripe, 1);
    // An index outside the list still returns a cell, with the stripe but no text, so the table is
    // never handed a null.
    if (!scoreList || index < 0 || index >= static_cast<long>(scoreList->count())) return cell;
    const score* row = scoreList->at<score>(static_cast<size_t>(index));

    const float size = textUnit() * 0.4f;
    char rank[32];
    // Indexes start at 0 and places at 1, so the first row reads "1.".
    std::snprintf(rank, sizeof rank, "%ld.", index + 1);
    struct Column {
        std::string text;
        eng::Size box;
        eng::HAlign h;
        eng::VAlign v;
        float x;
    };
    // x is measured inside the cell. The table starts at W/2 - 365, so 200 and 300 stand under the
    // "Score" heading at W/2 - 165 and the "Player" heading at W/2 - 65. A heading that moves in
    // getListLayer() needs its column moved here as well.
    const Column columns[] = {
        {rank, eng::Size(), eng::HAlign::Center, eng::VAlign::Top, 20},
        {formatScore(row->points), eng::Size(300, 65), eng::HAlign::Left, eng::VAlign::Center, 200},
        {row->name, eng::Size(200, 65), eng::HAlign::Left, eng::VAlign::Center, 300},
        {row->city + " / " + row->country, eng::Size(300, 65), eng::HAlign::Left, eng::VAlign::Center, 550},
    };
    // The stripe has z 1, so the texts start at 2 to lie above it.
    int z = 2;
    for (const Column& c : columns) {
        eng::TextLabel* l = eng::TextLabel::create(c.text, fontName, size, c.box, c.h, c.v);
        l->setColor(eng::colors::black);
        l->setPosition(c.x, 32);
        cell->addChild(l, z++);
    }
    return cell;
}
