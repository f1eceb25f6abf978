// The win presentation drawn over the slot machine screen (see WinShow.h).
#include "slot/WinShow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DesignSize.h"
#include "engine/base/Array.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "popups/ExitLayer.h"
#include "slot/BetLine.h"
#include "slot/CelebrationBackdrop.h"
#include "slot/GameScene.h"
#include "ui/gameSound.h"

namespace {

constexpr const char* kFont = "fonts/font.fnt";
constexpr const char* kBurst = "fx/burst.png";
constexpr const char* kPayBadge = "fx/pay_badge.png";
constexpr const char* kCoin = "coins_icon.png";
constexpr const char* kStepKey = "winShow.step";
// The award popups' full-screen pictures: while one shows, the screen celebrates.
constexpr const char* kAwardPictures[] = {"big_win.png", "level_up.png", "you_win_after_bonus.png"};
constexpr float kW = kDesignWidth, kH = kDesignHeight;
constexpr float kShowerSeconds = 2.6f;  // new coins keep coming for this long
constexpr int kCoins = 44;

// Design point (top-left origin, y down) to the screen's own space (y up).
eng::Vec2 design(float x, float y) { return {x, kH - y}; }

bool isAwardPicture(eng::Node* node) {
    auto* sprite = dynamic_cast<eng::Sprite*>(node);
    if (sprite == nullptr) return false;
    for (const char* file : kAwardPictures)
        if (sprite->file() == file) return true;
    return false;
}

bool showsAward(eng::Node* node, int depth) {
    if (node == nullptr || !node->isVisible() || depth > 3) return false;
    if (isAwardPicture(node)) return true;
    for (eng::Node* child : node->children())
        if (showsAward(child, depth + 1)) return true;
    return false;
}

template <class T>
T* keep(T* node) {
    node->retain();
    return node;
}

}  // namespace

WinShow* WinShow::create(GameScene* game) {
    auto* show = new WinShow(game);
    show->autorelease();
    return show;
}

WinShow::WinShow(GameScene* game) : game_(game) {
    payBadge_ = keep(eng::Sprite::create(kPayBadge));
    payLabel_ = keep(eng::BitmapLabel::create("0", kFont, 0, eng::HAlign::Left, eng::Vec2()));
    burst_ = keep(eng::Sprite::create(kBurst));
    coin_ = keep(eng::Sprite::create(kCoin));
    backdrop_ = CelebrationBackdrop::create(this);
    if (game_ && game_->winLabel) lastWinText_ = game_->winLabel->string();
    schedule([this](float dt) { step(dt); }, kStepKey);
}

WinShow::~WinShow() {
    backdrop_->detach();
    backdrop_->removeFromParent();
    gameSound::stopLoop(tickSound_);
    for (eng::Node* n : std::initializer_list<eng::Node*>{payBadge_, payLabel_, burst_, coin_})
        if (n) n->release();
}

void WinShow::onExit() {
    winCount_.finish();
    awardCount_.finish();
    stepTicking();
    Node::onExit();
}

void WinShow::showCreditedSums() {
    winCount_.finish();
    awardCount_.finish();
    stepTicking();
}

void WinShow::step(float dt) {
    if (game_ == nullptr) return;
    const GameScene::SpinOutcome& spin = game_->spinInFlight;
    if (spin.active) {
        linePays_.assign(spin.result.lines.size(), 0);
        for (size_t i = 0; i < spin.result.lines.size(); ++i)
            linePays_[i] = long(spin.result.lines[i].pay) * spin.bet * spin.multiplier;
    }
    bool award = false;
    for (eng::Node* child : game_->children())
        if (child != this && showsAward(child, 0)) award = true;
    stepCountUp(dt, award);
    stepCelebration(dt, award);
    stepAwardCount(dt);
    stepTicking();
}

void WinShow::stepCountUp(float dt, bool award) {
    eng::BitmapLabel* win = game_->winLabel;
    if (win == nullptr) return;
    if (win->string() != lastWinText_) {
        lastWinText_ = win->string();
        const long value = std::strtol(lastWinText_.c_str(), nullptr, 10);
        // Under an award popup the sum shows at once, dimmed with the rest of the screen: the
        // popup counts its own coins.
        if (!award && value > 0 && value < 1000000000L) winCount_.start(win, int(value));
        else winCount_.finish();
        return;
    }
    winCount_.step(dt);
}

ExitLayer* WinShow::topAward() const {
    ExitLayer* front = nullptr;
    for (eng::Node* child : game_->children())
        if (auto* popup = dynamic_cast<ExitLayer*>(child); popup && popup->isVisible()) front = popup;
    return front && showsAward(front, 0) ? front : nullptr;
}

void WinShow::stepAwardCount(float dt) {
    ExitLayer* front = topAward();
    if (front != countedAward_.get()) {
        // Closed, or covered by another popup: its count is over.
        awardCount_.finish();
        countedAward_.reset();
    }
    // The coins show once the popup's zoom-in is over; a popup counts them once.
    if (front && !countedAward_ && front->amountLabel) {
        countedAward_ = front;
        awardCount_.start(front->amountLabel, front->coins);
        return;
    }
    awardCount_.step(dt);
}

void WinShow::stepTicking() {
    const bool counting = winCount_.running() || awardCount_.running();
    if (counting && !tickOn_) {
        tickOn_ = true;
        tickSound_ = gameSound::startLoop("countup");
    } else if (!counting && tickOn_) {
        tickOn_ = false;
        gameSound::stopLoop(tickSound_);
        tickSound_ = 0;
    }
}

void WinShow::stepCelebration(float dt, bool award) {
    if (award && !celebrating_) {
        celebrationTime_ = 0;
        coins_.clear();
        // Over the popup while it celebrates (its coins count up over its label; the burst and
        // the coin shower are drawn under its panel); back in place when it closes.
        restingZ_ = zOrder();
        int top = restingZ_;
        for (eng::Node* child : game_->children()) top = std::max(top, child->zOrder());
        setZOrder(top + 1);
        // The win label shows its sum under the popup's dimming, as the rest of the screen.
        winCount_.finish();
    } else if (!award && celebrating_) {
        setZOrder(restingZ_);
    }
    celebrating_ = award;
    placeBackdrop();
    if (!celebrating_ && coins_.empty()) return;
    celebrationTime_ += dt;
    auto rnd = [this] {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return (seed_ % 10000) / 10000.0f;
    };
    // Coins rain from above the screen, tumbling; new ones only in the first seconds.
    if (celebrating_ && celebrationTime_ < kShowerSeconds) {
        while (int(coins_.size()) < kCoins) {
            coins_.push_back({rnd() * kW, -40 - rnd() * 500, 380 + rnd() * 420, 4 + rnd() * 8, rnd() * 6.28f,
                              0.6f + rnd() * 0.6f});
        }
    }
    for (Coin& c : coins_) {
        c.y += c.vy * dt;
        c.vy += 260 * dt;
        c.phase += c.spin * dt;
    }
    coins_.erase(std::remove_if(coins_.begin(), coins_.end(),
                                [this](const Coin& c) { return c.y > kH + 60 || (!celebrating_ && c.y < 0); }),
                 coins_.end());
    if (!celebrating_ && celebrationTime_ > kShowerSeconds + 3) coins_.clear();
}

void WinShow::placeBackdrop() {
    ExitLayer* host = celebrating_ ? topAward() : nullptr;
    eng::Node* panel = nullptr;
    if (host != nullptr)
        for (eng::Node* child : host->children())
            if (isAwardPicture(child)) panel = child;
    eng::Node* parent = backdrop_->parent();
    if (panel != nullptr && parent == host) return;
    if (parent != nullptr) backdrop_->removeFromParent();
    // Just under the panel: over the popup's dim, which sits below it.
    if (panel != nullptr) host->addChild(backdrop_.get(), panel->zOrder() - 1);
}

int WinShow::lineOnShow() const {
    if (game_->betLines == nullptr) return -1;
    const size_t n = std::min<size_t>(game_->betLines->count(), GameScene::kLineCount);
    for (size_t i = 0; i < n; ++i) {
        BetLine* line = game_->betLines->at<BetLine>(i);
        if (line && line->lineSprite && line->lineSprite->isVisible()) return int(i);
    }
    return -1;
}

eng::Vec2 WinShow::payBadgeCentre(int line) {
    // The pay sits on the line's last reel beside the row the line ends on: below it, or above
    // it where the line climbs into that row, so the badge never hides the line's last stretch.
    static const float rowY[3] = {381, 572, 190};  // middle, bottom, top row centres
    const size_t first = size_t(std::clamp(line, 0, 19)) * 5;
    const float end = rowY[std::clamp(GameScene::arrIndex[first + 4], 0, 2)];
    const float before = rowY[std::clamp(GameScene::arrIndex[first + 3], 0, 2)];
    return eng::Vec2(1119, before > end ? end - 52 : end + 52);
}

void WinShow::drawCelebration(eng::Renderer& renderer, uint8_t opacity) {
    if (game_ == nullptr || !isVisible() || (!celebrating_ && coins_.empty())) return;
    const eng::Transform screen = game_->nodeToWorldTransform();
    if (celebrating_) {
        // A slowly turning burst of light behind the popup's panel, fading in.
        const float t = celebrationTime_;
        burst_->setPosition(design(711, 400));
        burst_->setRotation(t * 18);
        burst_->setScale(1.55f + 0.08f * std::sin(t * 3));
        burst_->setOpacity(uint8_t(std::min(1.0f, t / 0.5f) * 200));
        burst_->visit(renderer, screen, opacity);
    }
    for (const Coin& c : coins_) {
        coin_->setPosition(design(c.x, c.y));
        coin_->setScaleX(c.scale * std::max(0.15f, std::fabs(std::cos(c.phase))));
        coin_->setScaleY(c.scale);
        coin_->visit(renderer, screen, opacity);
    }
}

void WinShow::visit(eng::Renderer& renderer, const eng::Transform& parentToWorld, uint8_t parentOpacity) {
    Node::visit(renderer, parentToWorld, parentOpacity);
    if (!isVisible() || game_ == nullptr) return;
    const eng::Transform screen = parentToWorld;  // this node sits at the screen's origin
    if (backdrop_->parent() == nullptr) drawCelebration(renderer, parentOpacity);

    const int line = lineOnShow();
    if (line >= 0 && size_t(line) < linePays_.size() && !game_->popupOpen) {
        const long pay = linePays_[size_t(line)];
        if (pay > 0) {
            const eng::Vec2 c = payBadgeCentre(line);
            const eng::Vec2 at = design(c.x, c.y);
            payBadge_->setPosition(at);
            payBadge_->visit(renderer, screen, parentOpacity);
            payLabel_->setString("+" + std::to_string(pay));
            const eng::Size s = payLabel_->contentSize();
            const float fit = s.width > 0 ? std::min(0.55f, 140.0f / s.width) : 0.55f;
            payLabel_->setScale(fit);
            payLabel_->setColor({0xFF, 0xF3, 0xC4});
            payLabel_->setPosition(at);
            payLabel_->visit(renderer, screen, parentOpacity);
        }
    }

    winCount_.draw(renderer);
    awardCount_.draw(renderer);
}
