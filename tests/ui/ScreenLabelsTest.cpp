// Every label the player can see in the game's own scene fits its box and reads against what is
// drawn behind it. Widths come from the font the window draws with (DejaVu Sans Bold, measured
// as the renderer measures); the line box is placed as the renderer places it. Checked with the
// constructor open for each colour and after a restore, with every tutorial hint and the pause
// sign shown, and over the floor zones' signs.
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
    float Width(const std::string& text, float height) const {
        float w = 0;
        for (unsigned char c : text) w += advances_[(c < 32 ? '?' : c) - 32];
        return w * height;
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
    std::vector<Finding> Check(const std::string& moment) {
        std::vector<Finding> out;
        for (Canvas* canvas : run.scene.FindObjectsOfType<Canvas>()) {
            if (!canvas->isRootCanvas() || !Checked(*canvas)) continue;
            struct Under {
                UiRect rect;
                glm::vec4 color;
            };
            std::vector<Under> under;
            WalkCanvas(*canvas, [&](const UiVisit& v) {
                if (const auto* image = dynamic_cast<const Image*>(&v.graphic)) {
                    if (FillsItsRect(*image)) under.push_back({v.rect, image->color.vec() * glm::vec4(1, 1, 1, v.alpha)});
                    return;
                }
                const auto* text = dynamic_cast<const Text*>(&v.graphic);
                if (!text || text->text.empty() || v.alpha * text->color.a < 0.05f) return;
                const std::string where = moment + ": " + text->gameObject().Path() + " \"" + text->text + "\"";
                // The line box: centred across, 0.6 of its height above the rect's middle.
                const float size = text->fontSize;
                const float width = font.Width(text->text, size);
                const glm::vec2 c = v.rect.center();
                const float slack = 0.5f;
                if (width > v.rect.width() + slack || c.y + kTextTopAboveCentre * size > v.rect.max.y + slack ||
                    c.y - (1.0f - kTextTopAboveCentre) * size < v.rect.min.y - slack) {
                    std::ostringstream s;
                    s << "a line " << width << " x " << size << " does not fit its box " << v.rect.width() << " x "
                      << v.rect.height();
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
        }
        return out;
    }

    // The screens this check holds to its rules: the constructor, the HUD, the pause sign and
    // the floor zones' signs. (The other windows are not yet held to them.)
    static bool Checked(const Canvas& canvas) {
        const std::string& name = canvas.gameObject().name;
        return name == "ConstructorCanvas" || name == "HudCanvas" || name == "PauseCanvas" ||
               canvas.GetComponent<ZoneSign>() != nullptr;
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

}  // namespace
}  // namespace ts::test
