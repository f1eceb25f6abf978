// The account dialog and the account service client. One `LoginDialog` shows one of four
// screens (login, forgotten password, sign-up, edit profile) as a 574 x 720 popup over the
// leaderboard; the static request functions send the five account requests, with the user
// id, e-mail and password protected by the host's field cipher; `requestResponse` handles the
// answers while the dialog listens. At most one dialog listens at a time: a dialog that opens
// another stops listening first.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/Sprite.h"
#include "ui/GraphicsBase.h"

class LoginDialog : public GraphicsBase, public eng::EditBoxDelegate {
public:
    static const char* pref;      // "leaderboard/"
    static const char* fontName;  // "Arial Bold"
    // The field cipher's key strings (88-character Base64 each), from configuration (KeyConfig).
    static std::string modulus;
    static std::string delement;

    static LoginDialog* create();
    ~LoginDialog() override;
    const char* screenName() const override { return "LoginDialog"; }

    // --- Members, in declaration order (a screen leaves the boxes it lacks null) ---
    eng::EditBox* userNameBox = nullptr;  // the e-mail box on the forgotten-password screen
    eng::EditBox* passwordBox = nullptr;
    eng::EditBox* emailBox = nullptr;
    eng::EditBox* displayNameBox = nullptr;
    eng::EditBox* cityBox = nullptr;
    eng::EditBox* countryBox = nullptr;
    // 1 login, 2 forgotten password, 3 sign-up, 4 login check before editing, 5 edit profile,
    // 6 profile update sent.
    int mode = 0;
    bool checkPending = false;  // a login check was sent and is not answered: Login and Modify Profile wait
    bool observing = false;  // registered for "httpreqstatus" and "httpresponse"
    std::string playerId;
    // On the edit-profile screen: the password the player gave to open it (kept in memory
    // only), sent with every update, since the server changes the password or the e-mail
    // only with the current password; and the new password of an update on its way.
    std::string currentPassword;
    std::string sentPassword;
    bool listenOnSubmit = false;
    eng::TextLabel* messageLabel = nullptr;

    // --- Screens ---
    LoginDialog* getLoginLayer(bool listen);
    LoginDialog* getForgotPasswordLayer();
    LoginDialog* getSignupLayer();
    LoginDialog* getEditProfileLayer(const char* playerId);
    eng::EditBox* addEditControl(float x, float y, const char* placeholder, float fontSize, int maxLength);
    eng::ImageButton* addLabelButton(float x, float y, ButtonCallback onPress, const char* text,
                                     eng::Array* list = nullptr);

    // --- Buttons ---
    void loginCallback(eng::Ref* sender);  // submit: Login, Recover Password, New Account, Modify
    void closeCallback(eng::Ref* sender);
    void editprofileCallback(eng::Ref* sender);
    void signupCallback(eng::Ref* sender);
    void forgotPwdCallback(eng::Ref* sender);

    // --- Account service requests ---
    static void isValid(const char* userName, const char* password);
    static void recoverPwd(const char* email);
    static void createAccount(const char* displayName, const char* userName, const char* email, const char* password,
                              int type);
    static void getProfile(const char* playerId);
    static void updateProfile(const char* playerId, const char* displayName, const char* email, const char* password,
                              const char* city, const char* country, const char* currentPassword = "");

    // --- Answers ---
    void requestResponse(eng::Ref* payload);
    void requestStatus(eng::Ref* payload);

    // --- Edit-box delegate ---
    void editBoxTextChanged(eng::EditBox* box, const std::string& text) override;

    // A dialog stacked over the login dialog dims everything beneath it, the login dialog too.
    void draw(eng::Renderer& renderer, const eng::Transform& world, uint8_t opacity) override;

protected:
    LoginDialog() = default;

private:
    static constexpr int W = 574;
    static constexpr int H = 720;
    void beginScreen(int newMode);
    // The information text, shrunk to end above the first edit box (centre `boxY`, engine y).
    void addInfoText(const char* text, float y, float boxY);
    // The message line, shrunk to end above the buttons (their top edge `buttonsTop`).
    void addMessageLabel(float h, float y, float buttonsTop);
    // The dim drawn over the whole view behind a stacked dialog (not a node of the dialog).
    eng::RefPtr<eng::Sprite> backdrop;
    void startObserving();
    void stopObserving();
    // Lowers the leaderboard's quiet mode, raised while the login check before editing runs.
    void releaseBoard();
    void showRed(const char* text);
    void showGreen(const char* text);
    // Opens `next` over the parent screen, as a stacked dialog.
    void stackDialog(LoginDialog* next);
    static std::string boxText(const eng::EditBox* box);
};
