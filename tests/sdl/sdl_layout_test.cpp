// Layouts measured with the real fonts of the SDL backend (offscreen driver): the words of the
// leaderboard's and the account dialogs' buttons stay on the buttons' faces, their texts stay
// clear of the boxes and buttons around them, and the dims behind the dialogs reach every edge
// of the view.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameCapture.h"
#include "OffscreenWindowTest.h"
#include "ScreenImage.h"
#include "engine/platform/sdl/SdlBackend.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/NineSliceSprite.h"
#include "game/app/DesignSize.h"
#include "online/LoginDialog.h"
#include "online_Fixture.h"

namespace {

using namespace quenvar::test;

// A rectangle in world points, from a node's own box.
eng::Rect worldRect(const eng::Node* node, const eng::Rect& local) {
    const eng::Transform t = node->nodeToWorldTransform();
    eng::Vec2 c[4];
    t.applyToBox(local.minX(), local.minY(), local.maxX(), local.maxY(), c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const eng::Vec2& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

eng::Rect textRect(const eng::LabelBase* label) { return worldRect(label, label->textBounds()); }

bool intersects(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    const float e = 0.5f;
    return inner.minX() >= outer.minX() - e && inner.maxX() <= outer.maxX() + e && inner.minY() >= outer.minY() - e &&
           inner.maxY() <= outer.maxY() + e;
}

std::string show(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f..%.0f, %.0f..%.0f)", r.minX(), r.maxX(), r.minY(), r.maxY());
    return buf;
}

// The part of a button picture that holds its word: the art pack's buttons have a raised face
// 2 points inside the picture with a 5-point side below it, and keep words on 84 % of the
// face's width and 80 % of its height (as the pack's own labelled buttons do).
eng::Rect wordArea(const eng::ImageButton* button) {
    const eng::Rect box = button->worldBoundingBox();
    const float k = box.size.width / button->contentSize().width;  // a scaled button
    const eng::Rect face(box.minX() + 2 * k, box.minY() + 7 * k, box.size.width - 4 * k, box.size.height - 9 * k);
    const float w = face.size.width * 0.84f, h = face.size.height * 0.8f;
    return eng::Rect(face.minX() + (face.size.width - w) / 2, face.minY() + (face.size.height - h) / 2, w, h);
}

eng::Rect faceRect(const eng::ImageButton* button) {
    const eng::Rect box = button->worldBoundingBox();
    const float k = box.size.width / button->contentSize().width;
    return eng::Rect(box.minX() + 2 * k, box.minY() + 7 * k, box.size.width - 4 * k, box.size.height - 9 * k);
}

eng::Rect frameRect(const eng::EditBox* box) { return box->background()->worldBoundingBox(); }

class SdlLayout : public quenvar::test::OffscreenWindowTest<OnlineTest> {
protected:
    static std::vector<eng::Node*> visibleNodes(eng::Node* root) {
        std::vector<eng::Node*> all, out;
        collect(root, all);
        for (eng::Node* n : all)
            if (n->isVisibleOnScreen()) out.push_back(n);
        return out;
    }

    // Every visible button under `root` with the text label that sits on it.
    struct Labelled {
        eng::ImageButton* button;
        eng::TextLabel* label;
    };
    static std::vector<Labelled> labelledButtons(eng::Node* root) {
        const std::vector<eng::Node*> nodes = visibleNodes(root);
        std::vector<Labelled> out;
        for (eng::Node* n : nodes) {
            auto* label = dynamic_cast<eng::TextLabel*>(n);
            if (!label || label->string().empty()) continue;
            const eng::Rect lr = label->worldBoundingBox();
            const eng::Vec2 c(lr.origin.x + lr.size.width / 2, lr.origin.y + lr.size.height / 2);
            for (eng::Node* m : nodes) {
                auto* b = dynamic_cast<eng::ImageButton*>(m);
                if (b && b->worldBoundingBox().contains(c)) out.push_back({b, label});
            }
        }
        return out;
    }
    static std::vector<eng::EditBox*> boxesIn(eng::Node* root) {
        std::vector<eng::EditBox*> out;
        for (eng::Node* n : visibleNodes(root))
            if (auto* b = dynamic_cast<eng::EditBox*>(n)) out.push_back(b);
        return out;
    }
    static eng::TextLabel* labelReading(eng::Node* root, const std::string& prefix) {
        for (eng::Node* n : visibleNodes(root)) {
            auto* l = dynamic_cast<eng::TextLabel*>(n);
            if (l && l->string().rfind(prefix, 0) == 0) return l;
        }
        return nullptr;
    }

    void expectWordsOnTheirButtons(eng::Node* root, const std::string& where) {
        const auto pairs = labelledButtons(root);
        EXPECT_FALSE(pairs.empty()) << where;
        for (const Labelled& p : pairs) {
            EXPECT_TRUE(inside(textRect(p.label), wordArea(p.button)))
                << where << ": \"" << p.label->string() << "\" " << show(textRect(p.label)) << " leaves its button's face "
                << show(wordArea(p.button));
        }
    }

    // Draws one more frame and captures it.
    ScreenImage shoot(const std::string& name) {
        return captureFrame(name, [this] { step.frames(1); });
    }

    static int brightness(const ScreenImage& s, int x, int y) {
        const Rgb c = s.at(x, y);
        return c.r + c.g + c.b;
    }
};

TEST_F(SdlLayout, SubmitScreenKeepsItsWordsOnTheButtonsAndClearOfTheBoxes) {
    state()->devid = "K1";
    state()->score = 15400;
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    expectWordsOnTheirButtons(board, "submit screen");

    const std::vector<eng::EditBox*> boxes = boxesIn(board);
    ASSERT_EQ(boxes.size(), 3u);
    // The score line above the name box, and the captions beside the boxes, clear of the frames.
    for (const char* text : {"My Score:", "Name:", "City:", "Country:", "Enter leaderboard"}) {
        eng::TextLabel* label = labelReading(board, text);
        ASSERT_NE(label, nullptr) << text;
        for (eng::EditBox* box : boxes)
            EXPECT_FALSE(intersects(textRect(label), frameRect(box)))
                << "\"" << text << "\" " << show(textRect(label)) << " under the box at " << show(frameRect(box));
    }
    // The empty boxes show their placeholders: the field drawn around them is far from their colour.
    const ScreenImage shot = shoot("layout_submit");
    for (eng::EditBox* box : boxes) {
        ASSERT_TRUE(box->text().empty());
        const eng::Rect frame = frameRect(box);
        const Rgb field = shot.at(int(frame.maxX() - 30), int(800 - (frame.minY() + frame.maxY()) / 2));
        const eng::Color3B hint = box->placeholderColor();
        const int difference = std::abs(field.r - hint.r) + std::abs(field.g - hint.g) + std::abs(field.b - hint.b);
        EXPECT_GT(difference, 150) << "the placeholder \"" << box->placeholder() << "\" does not stand out from its field";
    }
    // The buttons beside the boxes ("Login", "Sync Profile") stay clear of the frames, with a gap.
    for (const char* text : {"Login", "Sync Profile"}) {
        eng::ImageButton* button = buttonLabelled(board, text);
        ASSERT_NE(button, nullptr) << text;
        eng::Rect face = faceRect(button);
        face = eng::Rect(face.minX() - 4, face.minY(), face.size.width + 4, face.size.height);
        for (eng::EditBox* box : boxes)
            EXPECT_FALSE(intersects(face, frameRect(box)))
                << "\"" << text << "\" " << show(face) << " under the box at " << show(frameRect(box));
    }
}

// A box's frame is one picture stretched between its kept corners: every row of it reads the
// same in a corner and along the edge beside it, where the corner's rounding has ended. Boxes
// placed half a point off the pixel grid (103 points tall, centred) once drew their corners a
// pixel above the edges, which left a pale stroke under each top corner.
TEST_F(SdlLayout, EditBoxFramesKeepTheirCornersInLineWithTheirEdges) {
    state()->devid = "K1";
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    const ScreenImage submit = shoot("layout_submit_frames");
    const std::vector<eng::EditBox*> submitBoxes = boxesIn(board);
    ASSERT_TRUE(press(board, "Login"));
    step.frames(2);
    ASSERT_NE(board->loginDialog, nullptr);
    const ScreenImage login = shoot("layout_login_frames");
    struct Screen {
        const char* name;
        const ScreenImage& shot;
        std::vector<eng::EditBox*> boxes;
    };
    const std::vector<Screen> screens = {{"submit screen", submit, submitBoxes},
                                         {"login dialog", login, boxesIn(board->loginDialog)}};
    for (const Screen& screen : screens) {
        ASSERT_FALSE(screen.boxes.empty()) << screen.name;
        for (eng::EditBox* box : screen.boxes) {
            const eng::Rect frame = frameRect(box);
            // The right-hand corner (the box's text starts at the left) and the edge 40 points in.
            const int corner = int(frame.maxX()) - 20, edge = int(frame.maxX()) - 60;
            const int top = int(std::lround(800 - frame.maxY())), bottom = int(std::lround(800 - frame.minY()));
            int differing = 0;
            std::string rows;
            for (int y = top - 2; y <= bottom + 2; ++y) {
                if (near(screen.shot.at(corner, y), screen.shot.at(edge, y), 12)) continue;
                ++differing;
                rows += " " + std::to_string(y);
            }
            EXPECT_EQ(differing, 0) << screen.name << ": the frame at " << show(frame)
                                    << " differs between its corner and its edge in rows" << rows;
        }
    }
}

TEST_F(SdlLayout, AccountDialogTextsStayClearOfTheirBoxesAndButtons) {
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    // The dialog's messages, the longest among them, as its answers show them.
    const std::vector<std::string> messages = {
        "Enter valid username and password", "Enter valid emailid",
        "Error! while aurhentication, please re-try after some time", "User name or Password incorrect!",
        "Error! while retrieving password, please check that email id is correct", "Account created successfully!"};
    struct Screen {
        const char* name;
        std::function<void(LoginDialog*)> build;
        const char* info;
    };
    const std::vector<Screen> screens = {
        {"login", [](LoginDialog* d) { d->getLoginLayer(true); }, "Enter Velmo User Name"},
        {"forgotten password", [](LoginDialog* d) { d->getForgotPasswordLayer(); }, "Enter registered email"},
        {"sign-up", [](LoginDialog* d) { d->getSignupLayer(); }, "Velmo Account"},
        {"edit profile", [](LoginDialog* d) { d->getEditProfileLayer("p1"); }, "Modify Velmo Account"},
    };
    for (const Screen& screen : screens) {
        LoginDialog* dialog = LoginDialog::create();
        screen.build(dialog);
        dialog->parentScreen = board;
        dialog->setPosition(static_cast<float>(board->screenWidth / 2 - dialog->screenWidth / 2),
                            static_cast<float>(board->screenHeight / 2 - dialog->screenHeight / 2));
        board->addChild(dialog, static_cast<int>(board->childCount()) + 1);
        expectWordsOnTheirButtons(dialog, screen.name);
        const std::vector<eng::EditBox*> boxes = boxesIn(dialog);
        ASSERT_FALSE(boxes.empty()) << screen.name;
        eng::TextLabel* info = labelReading(dialog, screen.info);
        ASSERT_NE(info, nullptr) << screen.name;
        for (eng::EditBox* box : boxes)
            EXPECT_FALSE(intersects(textRect(info), frameRect(box)))
                << screen.name << ": the information text " << show(textRect(info)) << " runs under a box "
                << show(frameRect(box));
        const auto buttons = labelledButtons(dialog);
        for (const std::string& message : messages) {
            dialog->messageLabel->setString(message);
            const eng::Rect text = textRect(dialog->messageLabel);
            for (const Labelled& b : buttons)
                EXPECT_FALSE(intersects(text, faceRect(b.button)))
                    << screen.name << ": \"" << message << "\" " << show(text) << " over the button \""
                    << b.label->string() << "\" " << show(faceRect(b.button));
            for (eng::EditBox* box : boxes)
                EXPECT_FALSE(intersects(text, frameRect(box)))
                    << screen.name << ": \"" << message << "\" " << show(text) << " over a box " << show(frameRect(box));
        }
        dialog->removeFromParent();
    }
}

TEST_F(SdlLayout, DialogDimsReachEveryEdgeOfTheView) {
    state()->devid = "K1";
    LeaderboardScene* board = openLeaderboard();
    ASSERT_NE(board, nullptr);
    step.frames(2);
    const ScreenImage before = shoot("layout_board");
    ASSERT_TRUE(press(board, "Login"));
    step.frames(2);
    const ScreenImage dimmed = shoot("layout_login_dim");
    // Corners, edges and the strips beside the dialog: all darker under the dim.
    const int points[][2] = {{3, 3}, {20, 400}, {60, 700}, {1418, 3}, {1400, 400}, {1418, 796}, {700, 796}, {3, 796}};
    for (const auto& p : points) {
        EXPECT_LT(brightness(dimmed, p[0], p[1]), brightness(before, p[0], p[1]) * 0.7 + 1)
            << "not dimmed at (" << p[0] << ", " << p[1] << ")";
    }
    // A dialog stacked on the login dialog dims it too: the login dialog's top edge, which
    // shows above the sign-up dialog, grows darker.
    ASSERT_NE(board->loginDialog, nullptr);
    ASSERT_TRUE(press(board->loginDialog, "Signup"));
    step.frames(2);
    const ScreenImage stacked = shoot("layout_signup_dim");
    const int band[][2] = {{470, 24}, {950, 24}, {600, 18}};
    for (const auto& p : band) {
        EXPECT_LT(brightness(stacked, p[0], p[1]), brightness(dimmed, p[0], p[1]) * 0.7 + 1)
            << "the login dialog is not dimmed at (" << p[0] << ", " << p[1] << ")";
    }
}

}  // namespace
