// The score service client and the leaderboard screens in one class. Created while
// `LeaderboardScene::UIType` is 0 it builds the screens (a submit screen and four lists behind
// a row of tabs); with any other value it builds no nodes and works in the background: the
// device key at launch, the rank refresh during play. Every listening instance handles every
// score-service answer, whichever instance asked, because answers arrive as the broadcast
// "httpresponse"; a backup's answer alone is matched to the backup it answers (BackupLine), and
// only the screen that the player asked through shows it.
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/TableView.h"
#include "ui/GraphicsBase.h"

namespace eng { class Scene; }
class LoginDialog;

class LeaderboardScene : public GraphicsBase,
                         public eng::EditBoxDelegate,
                         public eng::TableViewDataSource,
                         public eng::TableViewDelegate {
public:
    // 0: the next instance builds the screens; any other value: a background instance.
    static int UIType;
    static const char* fontName;  // "Arial Bold"
    static const char* pref;      // "leaderboard/"

    static eng::Scene* scene();  // a scene holding a new instance (null if it cannot be made)
    static LeaderboardScene* create();
    bool init() override;
    ~LeaderboardScene() override;
    const char* screenName() const override { return "LeaderboardScene"; }

    // --- Fields, in declaration order (nodes are null in background instances) ---
    eng::Dictionary* screenGroups = nullptr;  // owned: "0".."4" -> list of that screen's nodes
    int currentScreen = -1;
    LoginDialog* loginDialog = nullptr;       // not owned
    int pendingAction = -1;                   // on "userloggedin": 1 sync, 2 restore, 3 backup
    bool quietMode = false;                   // answers touch no node
    eng::ImageButton* postButton = nullptr;
    eng::ImageButton* backupButton = nullptr;
    eng::ImageButton* loginButton = nullptr;
    eng::ImageButton* selectedTab = nullptr;
    eng::ImageButton* submitTab = nullptr;
    eng::ImageButton* todayTab = nullptr;
    eng::ImageButton* weekTab = nullptr;
    eng::ImageButton* aheadTab = nullptr;
    eng::ImageButton* allTimeTab = nullptr;
    eng::EditBox* nameBox = nullptr;
    eng::EditBox* cityBox = nullptr;
    eng::EditBox* countryBox = nullptr;
    eng::TextLabel* submitStatusLabel = nullptr;  // retained
    eng::TextLabel* loginButtonLabel = nullptr;
    eng::TextLabel* lastButtonLabel = nullptr;
    std::string scoreText;
    eng::TableView* scoreTable = nullptr;
    eng::TextLabel* myRankLabel = nullptr;
    eng::TextLabel* listStatusLabel = nullptr;
    eng::Array* scoreList = nullptr;  // owned; shared by every list screen

    // Requests the player's buttons sent that are not yet answered: the button does nothing
    // meanwhile (a second tap would send them twice).
    bool postPending = false;     // Post Score or Backup Score: the backup, then its activate
    bool restorePending = false;  // Restore Score, until answered and, if asked, confirmed
    // A restore that would leave fewer coins than the player holds waits for a Yes here.
    eng::Node* replaceBox = nullptr;  // not owned (a child while shown)
    std::string pendingRestore;       // its decoded backup

    // --- Requests to the score service (backups go out one at a time, see BackupLine) ---
    void getDevKey(const char* game);
    void getMyRank(const char* game, const char* devId, const char* report, int asc);
    void getTopScorer(const char* game, int count, int asc, const char* report, const char* devId, int cat);
    void backupdata(const char* game, const char* devId, const char* name, const char* city, const char* country,
                    float score, const char* data);
    void activateBackup(const char* game, const char* devId, const char* pid);
    void restoreScore(const char* game, const char* pid);

    // Background requests: the device key when none is stored; the player's rank.
    void getUniqueKey();
    void getMyLeaderboardRank();

    // The "httpresponse" observer.
    void requestResponse(eng::Ref* payload);

    // The backup payload {"score":..,"gamecount":..,"sound":"1"}, and its restore. A decoded
    // backup that is not a JSON object with a numeric "score" changes nothing and returns false.
    std::string getBackupData() override;
    bool restoreData(std::string decoded) override;

    // Asks "Replace N coins with M?" before a restore that holds fewer coins than the player.
    void askReplace(const std::string& decoded, double restoredScore);
    void replaceAnswered(bool yes);
    // The "score" a decoded backup would restore, or -1 when it is not one restoreData takes.
    static double restorableScore(const std::string& decoded);

    // --- Screens ---
    eng::NineSliceSprite* addScaleGraphics(float x, float y, float w, float h, const char* file,
                                           eng::Node* target = nullptr);
    eng::ImageButton* addLabelButton(float x, float y, ButtonCallback callback, const char* text, int unused,
                                     eng::Array* group);
    eng::ImageButton* addLabelButton1(float x, float y, float unusedW, float unusedH, ButtonCallback callback,
                                      const char* text, int unused, eng::Array* group);
    eng::EditBox* addEditControl(float x, float y, const char* placeholder, float fontSize, int maxLength);
    void showScreen(int id);
    eng::Array* getSubmitLayer();
    eng::Array* getListLayer(int id);

    void submitScoreCallback(eng::Ref* sender);
    void todayCallback(eng::Ref* sender);
    void weekCallback(eng::Ref* sender);
    void aheadPlayersCallback(eng::Ref* sender);
    void allCallback(eng::Ref* sender);
    void loginCallback(eng::Ref* sender);
    void syncCallback(eng::Ref* sender);
    void submitCallback(eng::Ref* sender);
    void backupCallback(eng::Ref* sender);
    void restoreCallback(eng::Ref* sender);
    void closeCallback(eng::Ref* sender);
    // The Back key closes an open account dialog, else leaves like the Close button.
    void onKeyReleased(eng::KeyCode key) override;

    void userloggedin(eng::Ref* payload);
    void enabledisbalelead(eng::Ref* payload);

    // --- Edit-box delegate ---
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    // --- Table data source and delegate ---
    eng::Size tableCellSizeForIndex(eng::TableView* table, long index) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, long index) override;
    long numberOfCellsInTableView(eng::TableView* table) override;

protected:
    LeaderboardScene() = default;

private:
    void listen(const char* name);
    void stopListening(const char* name);
    void stopWaiting();
    void openLoginDialog(int action);
    void sendBackup(float scoreValue);
    void sendGameBackup(bool withPayload);
    static std::string backupPayload();
    static std::string backupBody(const char* game, const char* devId, const char* name, const char* city,
                                  const char* country, float score, const char* data);
    // Sets a label's colour and text; a label this instance does not have is skipped.
    static void showMessage(eng::TextLabel* label, eng::Color3B colour, const char* text);
    void handleDevKey(bool ok, const rapidjson::Value& answer);
    void handleMyRank(bool ok, const rapidjson::Value& answer);
    void handleTopScores(bool ok, const rapidjson::Value& answer);
    void handleProfile(bool ok, const rapidjson::Value& answer);
};
