// Every label the player can see in the game's own scene fits its box and reads against what is
// drawn behind it. Widths come from the font the window draws with (DejaVu Sans Bold, measured
// as the renderer measures); the line box is placed as the renderer places it. Every canvas of
// the scene is walked each time, with each screen brought up as play brings it up: the loading
// cover, the constructor for each colour and after a restore, its tutorial hints, the pause
// sign, the floor zones' signs, the consent, rating and settings windows, the advertisement
// cover and banner, the booster buttons idle and running with their offers, the upgrades popup
// with its carrier panels, the guide's texts and the buy zones' signs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "autopilot/ShopRun.h"
#include "constructor/ConstructorStates.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "boosters/Booster.h"
#include "boosters/BoosterVisual.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "monetisation/GDPRWindow.h"
#include "monetisation/RateUsWindow.h"
#include "monetisation/SettingsPopup.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Transform.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/BannerView.h"
#include "platform/ui/Button.h"
#include "progression/BuyZone.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "staff/CarriersHandler.h"
#include "tutorial/TutorialHandler.h"
#include "world/Player.h"
#include "ui/PauseScreen.h"
#include "ui/ZoneSign.h"
#include "ui/ZoneSigns.h"

namespace ts::test {
namespace {

// Advance widths of code points 32..255 at a line height of 1, as the renderer bakes them.
class FontWidths {
public:
    explicit FontWidths(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        stbtt_fontinfo info;
        if (ttf_.empty() || !stbtt_InitFont(&info, ttf_.data(), 0)) return;
        const float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
        for (int cp = 32; cp < 256; ++cp) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
            advances_[cp - 32] = static_cast<float>(advance) * scale;
        }
        ok_ = true;
    }
    bool ok() const { return ok_; }
    // The widest of the lines split at '\n'.
    float Width(const std::string& text, float height) const {
        float widest = 0, w = 0;
        for (unsigned char c : text) {
            if (c == '\n') {
                widest = std::max(widest, w);
                w = 0;
                continue;
            }
            w += advances_[(c < 32 ? '?' : c) - 32];
        }
        return std::max(widest, w) * height;
    }

private:
    std::vector<unsigned char> ttf_;
    float advances_[224] = {};
    bool ok_ = false;
};

// Relative luminance and contrast ratio of two opaque colours (WCAG 2).
double Luminance(const glm::vec3& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const glm::vec3& a, const glm::vec3& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sprites the renderer draws as a small figure inside the rect, not as a filled rect.
bool FillsItsRect(const Image& image) {
    for (const char* figure : {"money", "cash", "coin", "toy", "arrow", "ad", "video", "speed", "stack", "x2", "circle",
                               "knob", "round", "ring", "gift", "bin"})
        if (image.sprite.find(figure) != std::string::npos) return false;
    return image.fillAmount >= 1.0f || image.fillMethod == FillMethod::None;
}

struct Finding {
    std::string where;
    std::string what;
};

class ScreenLabels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!font.ok()) GTEST_SKIP() << "no font at " << kFontFile << " (install fonts-dejavu-core)";
        run.scene.screen().width = 540;
        run.scene.screen().height = 960;
        run.Seconds(0.5);
    }

    // Walks every visible label of every canvas and notes each that spills out of its box or
    // reads below 4.5:1 against the images drawn under it (over a black and a white world, for
    // plates that let the world show through).
    // The root canvas of every visible label is noted in `shown`.
    std::vector<Finding> Check(const std::string& moment) {
        std::vector<Finding> out;
        shown.clear();
        for (Canvas* canvas : run.scene.FindObjectsOfType<Canvas>()) {
            if (!canvas->isRootCanvas()) continue;
            struct Under {
                UiRect rect;
                glm::vec4 color;
            };
            std::vector<Under> under;
            // What is drawn, in order: plates and the ink of labels, to find a label that
            // something drawn after it covers.
            struct Drawn {
                UiRect rect;
                std::string path;
                bool label;
            };
            std::vector<Drawn> drawn;
            std::vector<std::pair<size_t, std::string>> labels;  // index into drawn, finding's place
            auto visible = [](const UiVisit& v, UiRect r) {
                if (v.clipped) r = r.Intersect(v.clip);
                return r;
            };
            WalkCanvas(*canvas, [&](const UiVisit& v) {
                if (const auto* image = dynamic_cast<const Image*>(&v.graphic)) {
                    if (FillsItsRect(*image)) under.push_back({v.rect, image->color.vec() * glm::vec4(1, 1, 1, v.alpha)});
                    // (A dim that darkens the screen under a window lets what it dims show.)
                    if (FillsItsRect(*image) && v.alpha * image->color.a >= 0.75f)
                        drawn.push_back({visible(v, v.rect), image->gameObject().Path(), false});
                    return;
                }
                const auto* text = dynamic_cast<const Text*>(&v.graphic);
                // Text is drawn at its size times the scale of its rect; one scaled to nothing
                // (a closed popup) is not drawn.
                const float textScale = std::abs(v.frame.scale.y);
                if (!text || text->text.empty() || v.alpha * text->color.a < 0.05f || textScale < 0.02f) return;
                shown.insert(canvas->gameObject().name);
                const std::string where = moment + ": " + text->gameObject().Path() + " \"" + text->text + "\"";
                // The line box: centred across, 0.6 of its height above the rect's middle; more
                // lines grow the block by half a line box up and down each.
                const int lines = static_cast<int>(std::count(text->text.begin(), text->text.end(), '\n')) + 1;
                const float size = text->DrawnSize(textScale, font.Width(text->text, text->fontSize * textScale), lines,
                                                   v.rect.width(), v.rect.height());
                const float width = font.Width(text->text, size);
                const float more = 0.5f * size * static_cast<float>(lines - 1);
                const glm::vec2 c = v.rect.center();
                const float slack = 0.5f;
                const UiRect ink{{c.x - 0.5f * width, c.y - (1.0f - kTextTopAboveCentre) * size - more},
                                 {c.x + 0.5f * width, c.y + kTextTopAboveCentre * size + more}};
                labels.emplace_back(drawn.size(), where);
                drawn.push_back({visible(v, ink), text->gameObject().Path(), true});
                if (width > v.rect.width() + slack || c.y + kTextTopAboveCentre * size + more > v.rect.max.y + slack ||
                    c.y - (1.0f - kTextTopAboveCentre) * size - more < v.rect.min.y - slack) {
                    std::ostringstream s;
                    s << "text " << width << " x " << (size + 2 * more) << " does not fit its box " << v.rect.width()
                      << " x " << v.rect.height();
                    out.push_back({where, s.str()});
                }
                // A label straight over the 3D world reads against whatever is there; the check
                // takes the labels on a plate, a panel or a button.
                if (std::none_of(under.begin(), under.end(), [&](const Under& u) { return u.rect.Contains(c); })) return;
                double worst = 1e9;
                for (const glm::vec3 world : {glm::vec3(0.0f), glm::vec3(1.0f)}) {
                    glm::vec3 back = world;
                    for (const Under& u : under)
                        if (u.rect.Contains(c)) back = glm::mix(back, glm::vec3(u.color), u.color.a);
                    const float a = v.alpha * text->color.a;
                    const glm::vec3 ink = glm::mix(back, glm::vec3(text->color.vec()), a);
                    worst = std::min(worst, Contrast(ink, back));
                }
                if (worst < 4.5) {
                    std::ostringstream s;
                    s << "contrast " << worst << ":1 against what is behind it";
                    out.push_back({where, s.str()});
                }
            });
            // A label is hidden where a plate or another label drawn after it lies over a
            // fifth or more of its ink.
            for (const auto& [index, where] : labels) {
                const UiRect& ink = drawn[index].rect;
                const float area = std::max(ink.width(), 0.0f) * std::max(ink.height(), 0.0f);
                if (!(area > 0.0f)) continue;
                for (size_t later = index + 1; later < drawn.size(); ++later) {
                    const UiRect both = ink.Intersect(drawn[later].rect);
                    const float covered = std::max(both.width(), 0.0f) * std::max(both.height(), 0.0f);
                    if (covered >= 0.2f * area) {
                        out.push_back({where, "covered by " + drawn[later].path + " drawn over it"});
                        break;
                    }
                }
            }
        }
        return out;
    }

    // Checks the scene as it stands and fails the test on any finding; `canvas` must be among
    // the canvases that showed a label (so a window that failed to come up is not passed).
    void ExpectAllFitAndRead(const std::string& moment, const std::string& canvas) {
        const auto findings = Check(moment);
        EXPECT_TRUE(findings.empty()) << Report(findings);
        EXPECT_TRUE(shown.count(canvas)) << moment << ": no label of " << canvas << " was on screen";
    }

    void OpenTerminal(PortableType colour) {
        auto* terminal = run.scene.FindObjectOfType<TerminalPopup>(true);
        ASSERT_NE(terminal, nullptr);
        terminal->Open([](Toy*) {}, colour);
        run.Seconds(1.0);
    }
    void CloseTerminal() {
        run.scene.FindObjectOfType<TerminalPopup>(true)->Close();
        run.Seconds(1.0);
    }
    static std::string Report(const std::vector<Finding>& findings) {
        std::string s;
        for (const Finding& f : findings) s += "\n  " + f.where + ": " + f.what;
        return s;
    }

    static constexpr const char* kFontFile = TOYSHOP_FONT_DIR "/DejaVuSans-Bold.ttf";
    // Kept equal to the renderer's placement of a line in its rect.
    static constexpr float kTextTopAboveCentre = Text::kLineTopAboveCentre;
    FontWidths font{kFontFile};
    ShopRun run{7, false};
    std::multiset<std::string> shown;  // one entry per label on screen
};

TEST_F(ScreenLabels, ConstructorOfEveryColourFitsAndReads) {
    for (PortableType colour : {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                PortableType::GreenToy, PortableType::PurpleToy}) {
        OpenTerminal(colour);
        const auto findings = Check(std::string("constructor ") + EnumName(colour));
        EXPECT_TRUE(findings.empty()) << Report(findings);
        CloseTerminal();
    }
}

TEST_F(ScreenLabels, RestoredConstructorWithDearerPartsAndOffersFitsAndReads) {
    // What a restore does: every head but the dearest of each colour owned and the last one
    // chosen, with money to afford the rest (their prices turn to the affordable colour).
    auto* tpl = run.scene.FindObjectOfType<ToyTemplate>(true);
    ASSERT_NE(tpl, nullptr);
    for (const auto* list : {&tpl->HeadButtons, &tpl->BodyButtons, &tpl->LegButtons})
        for (size_t i = 0; i + 1 < list->size(); ++i)
            if (ToyPartButton* b = (*list)[i].Get(); b && i % 5 != 4) b->Unlock(true);
    OpenTerminal(PortableType::BlueToy);
    for (const auto& ref : tpl->HeadButtons)
        if (ToyPartButton* b = ref.Get(); b && b->gameObject().activeInHierarchy() && b->_isPaid) b->ShowAdsOffer();
    const auto findings = Check("restored constructor");
    EXPECT_TRUE(findings.empty()) << Report(findings);
    // A part on offer for an advertisement shows the offer, not a price.
    int offers = 0;
    for (const auto& ref : tpl->HeadButtons)
        if (const ToyPartButton* b = ref.Get(); b && b->_isAdsOffer) {
            ++offers;
            EXPECT_FALSE(b->_costText->gameObject().activeInHierarchy()) << b->gameObject().Path();
        }
    EXPECT_GT(offers, 0);
}

TEST_F(ScreenLabels, TutorialHintsAndPauseSignFitAndRead) {
    OpenTerminal(PortableType::BlueToy);
    for (const char* hint : {"BuyHint", "TapHint", "StartHint"}) {
        GameObject* h = nullptr;
        for (Transform* t : run.scene.FindObjectOfType<TerminalPopup>(true)->transform().children())
            if (t->gameObject().name == hint) h = &t->gameObject();
        ASSERT_NE(h, nullptr) << hint;
        h->SetActive(true);
        const auto findings = Check(hint);
        EXPECT_TRUE(findings.empty()) << Report(findings);
        h->SetActive(false);
    }
    CloseTerminal();
    auto* pause = run.scene.FindObjectOfType<PauseScreen>(true);
    ASSERT_NE(pause, nullptr);
    pause->SetPaused(true);
    const auto findings = Check("paused");
    EXPECT_TRUE(findings.empty()) << Report(findings);
    ASSERT_TRUE(pause->_panel.Get() && pause->_panel->activeInHierarchy());
    pause->SetPaused(false);
    EXPECT_FALSE(pause->_panel->activeInHierarchy());
}

TEST_F(ScreenLabels, FloorZoneSignsFitAndRead) {
    // Every kind of floor zone in the first area carries its own sign.
    const ZoneSigns* signs = run.scene.FindObjectOfType<ZoneSigns>();
    ASSERT_NE(signs, nullptr);
    std::set<std::string> shown, wanted;
    for (ZoneSign* sign : run.scene.FindObjectsOfType<ZoneSign>()) shown.insert(sign->_label->text);
    for (const std::string* label : {&signs->_terminalLabel, &signs->_trayLabel, &signs->_shelfLabel, &signs->_cashDeskLabel,
                                     &signs->_giftCounterLabel, &signs->_passiveIncomeLabel, &signs->_wasteBinLabel})
        wanted.insert(*label);
    EXPECT_EQ(shown, wanted);
    const auto findings = Check("shop floor");
    EXPECT_TRUE(findings.empty()) << Report(findings);
}

// The loading cover is up from the first frame until the shop is restored.
class ScreenLabelsAtStart : public ScreenLabels {
protected:
    void SetUp() override {
        if (!font.ok()) GTEST_SKIP() << "no font at " << kFontFile << " (install fonts-dejavu-core)";
        run.scene.screen().width = 540;
        run.scene.screen().height = 960;
        run.Frame();
    }
};

TEST_F(ScreenLabelsAtStart, LoadingCoverFitsAndReads) {
    ExpectAllFitAndRead("loading", "LoadingScreen");
}

TEST_F(ScreenLabels, ConsentWindowFitsAndReads) {
    auto* consent = run.scene.FindObjectOfType<GDPRWindow>(true);
    ASSERT_NE(consent, nullptr);
    consent->Reopen();
    run.Seconds(0.5);
    ASSERT_TRUE(consent->IsShown());
    ExpectAllFitAndRead("consent", consent->gameObject().name);
}

TEST_F(ScreenLabels, RatingWindowFitsAndReads) {
    auto* rating = run.scene.FindObjectOfType<RateUsWindow>(true);
    ASSERT_NE(rating, nullptr);
    rating->Show();
    run.Seconds(1.0);
    ASSERT_TRUE(rating->IsOpen());
    ExpectAllFitAndRead("rating", rating->gameObject().name);
}

TEST_F(ScreenLabels, SettingsPopupFitsAndReads) {
    auto* settings = run.scene.FindObjectOfType<SettingsPopup>(true);
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->_openButton.Get() && settings->_settingsPopup.Get());
    settings->_openButton->onClick.Raise();
    run.Seconds(1.0);
    ASSERT_TRUE(settings->_settingsPopup->activeInHierarchy());
    ExpectAllFitAndRead("settings", settings->gameObject().name);
}

TEST_F(ScreenLabels, AdvertisementCoverAndBannerFitAndRead) {
    auto* overlay = run.scene.FindObjectOfType<AdOverlay>(true);
    ASSERT_NE(overlay, nullptr);
    const std::string canvas = overlay->gameObject().name;
    // Both kinds, with the countdown the network gives each and once it may be closed.
    const AdNetworkConfig& config = run.scene.System<AdNetwork>().config();
    for (bool rewarded : {false, true}) {
        const std::string kind = rewarded ? "rewarded ad" : "interstitial ad";
        overlay->Present(rewarded, rewarded ? config.rewardedSeconds : config.interstitialSeconds);
        run.Frame();
        ExpectAllFitAndRead(kind + " counting down", canvas);
        overlay->Refresh(0.0f);
        run.Frame();
        ExpectAllFitAndRead(kind + " closable", canvas);
        overlay->Dismiss();
    }
    run.scene.System<AdNetwork>().ShowMediationDebugger();
    run.Frame();
    ASSERT_TRUE(overlay->IsDebugger());
    ExpectAllFitAndRead("mediation debugger", canvas);
    run.scene.System<AdNetwork>().CloseMediationDebugger();
    auto* banner = run.scene.FindObjectOfType<BannerView>(true);
    ASSERT_NE(banner, nullptr);
    banner->SetShown(true);
    run.Frame();
    ExpectAllFitAndRead("banner", banner->gameObject().name);
}

TEST_F(ScreenLabels, BoosterButtonsRunningAndTheirOffersFitAndRead) {
    auto* boosters = run.scene.FindObjectOfType<Boosters>(true);
    ASSERT_NE(boosters, nullptr);
    ASSERT_FALSE(boosters->_uiBoosters.empty());
    auto* offer = boosters->_offerWindow.Get();
    ASSERT_NE(offer, nullptr);
    for (const auto& ref : boosters->_uiBoosters) {
        Booster* booster = ref.Get();
        ASSERT_NE(booster, nullptr);
        const std::string name = booster->gameObject().name;
        // Its offer, at the longest duration it grows to.
        for (int i = 0; i < 10; ++i) booster->GrowDuration();
        boosters->ShowOffer(*booster);
        run.Seconds(1.0);
        ASSERT_TRUE(offer->IsShown) << name;
        ExpectAllFitAndRead(name + " offer", Canvas::RootOf(offer->transform())->gameObject().name);
        offer->OnExitPressed();
        run.Seconds(1.0);
        // Running, with the longest countdown it shows.
        booster->Activate(static_cast<float>(Booster::kDefaultMaxDurationMinutes * 60));
        run.Frame();
        const BoosterVisual* look = booster->_boosterVisual.Get();
        ASSERT_TRUE(look && look->_timerText.Get());
        EXPECT_TRUE(look->_timerText->gameObject().activeInHierarchy() && !look->_timerText->text.empty()) << name;
        ExpectAllFitAndRead(name + " running", "HudCanvas");
    }
    // The shop's rack of instant money, offered in the last area with its biggest bonus.
    offer->Show(boosters->_moneyRackIcon, Boosters::kInstantMoneyTitle, Boosters::kFreeClaimLabel,
                "+" + std::to_string(boosters->InstantMoneyBonus(10)) + " money", [] {}, [] {});
    run.Seconds(1.0);
    ExpectAllFitAndRead("instant money offer", Canvas::RootOf(offer->transform())->gameObject().name);
}

TEST_F(ScreenLabels, UpgradesPopupWithCarrierPanelsFitsAndReads) {
    auto* popup = run.scene.FindObjectOfType<UpgradesPopup>(true);
    ASSERT_NE(popup, nullptr);
    auto* carriers = run.scene.FindObjectOfType<CarriersHandler>(true);
    ASSERT_NE(carriers, nullptr);
    // A carrier of every area the shop hires them in adds its panels.
    for (int area = 1; area <= 3; ++area) ASSERT_NE(carriers->SpawnCarrier(area, false, nullptr), nullptr);
    popup->Open();
    run.Seconds(1.0);
    const std::string canvas = Canvas::RootOf(popup->transform())->gameObject().name;
    ExpectAllFitAndRead("upgrades", canvas);
    // Affordable prices take their own colour.
    auto* player = run.scene.FindObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    player->AddMoney(10'000'000);
    run.Frame();
    ExpectAllFitAndRead("upgrades affordable", canvas);
    // Level by level up to the top, where the panels show their last words.
    for (int level = 1;; ++level) {
        bool moved = false;
        for (const auto& ref : popup->UpgradePanels)
            if (UpgradePanel* panel = ref.Get(); panel && !panel->IsAtMaximum()) {
                panel->Apply(true);
                panel->UpdateCost();
                panel->UpdateLevelText();
                moved = true;
            }
        run.Frame();
        ExpectAllFitAndRead("upgrades after " + std::to_string(level) + " levels", canvas);
        if (!moved) break;
        ASSERT_LT(level, 100) << "panels never reach their top level";
    }
}

TEST_F(ScreenLabels, GuideTextsAndDamagedSaveNoticeFitAndRead) {
    auto* tutorial = run.scene.FindObjectOfType<TutorialHandler>(true);
    ASSERT_NE(tutorial, nullptr);
    for (const Ref<GameObject>* text : {&tutorial->_meetCustomersText, &tutorial->_cashText, &tutorial->_giftBoxText}) {
        ASSERT_TRUE(text->Get());
        GameObject& o = *text->Get();
        o.SetActive(true);
        ExpectAllFitAndRead(o.name, Canvas::RootOf(o.transform())->gameObject().name);
        o.SetActive(false);
    }
    for (const auto& arrow : tutorial->_tutorialArrows) {
        ASSERT_TRUE(arrow.Get());
        arrow->SetActive(true);
    }
    EXPECT_TRUE(Check("guide arrows").empty()) << Report(Check("guide arrows"));
    auto* save = run.scene.FindObjectOfType<SaveLoadSystem>(true);
    ASSERT_NE(save, nullptr);
    save->ReportDamagedStore("file is not a database");
    run.Frame();
    ExpectAllFitAndRead("damaged save notice", "SaveNoticeCanvas");
}

TEST_F(ScreenLabels, EveryBuyZoneSignFitsAndReads) {
    // Every zone still to buy, shown at once, as the chain reveals them one by one.
    Check("first day");
    const size_t before = shown.size();
    int zones = 0;
    for (BuyZone* zone : run.scene.FindObjectsOfType<BuyZone>(true)) {
        for (Transform* t = &zone->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
        ++zones;
    }
    ASSERT_GT(zones, 10);
    run.Frame();
    const auto findings = Check("buy zones");
    EXPECT_TRUE(findings.empty()) << Report(findings);
    // Their signs and prices came into view with them.
    EXPECT_GT(shown.size(), before);
}

}  // namespace
}  // namespace ts::test
