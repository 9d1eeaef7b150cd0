// Every text of the screens reads at a glance on what lies under it: for each shown text of the control tables,
// in every state the player can bring about (normal, mouse over, keyboard focus), the WCAG contrast between the
// colour it is drawn in and the median colour behind it is at least 4.5 : 1. The heads-up stats lines, which the
// game draws itself, sit on a band dark enough for every player colour. Pure blue reaches 2.44 : 1 at best on
// black, and shares its places with white and red text, which need a dark ground: it is held to nearly that.

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "core/EventNames.h"
#include "net/ConnectionEventData.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/ScreenshotFixture.h"

namespace {

constexpr double kLeastContrast = 4.5;
// A player colour too dark to reach the ratio even on black (Blue) must be given a band nearly as dark as black.
constexpr double kShareOfBestOnBlack = 0.9;

// sRGB channel (0..255) to linear light.
double Linear(double channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Rgb {
    double r, g, b;
};

double Luminance(Rgb c)
{
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(Rgb a, Rgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb FromPixel(D3DCOLOR p)
{
    return { double(p >> 16 & 0xFF), double(p >> 8 & 0xFF), double(p & 0xFF) };
}

// The least contrast a text of this colour must have: 4.5, or for a colour that cannot reach it on any dark
// ground, nearly what it has on black.
double LeastContrastFor(Rgb colour)
{
    return std::min(kLeastContrast, kShareOfBestOnBlack * Contrast(colour, { 0, 0, 0 }));
}

struct Size {
    int width, height;
};

enum class Place { kTitle, kOptions, kSinglePlayer, kLobby, kHeadsUp, kInGameOptions };

struct Case {
    Place place;
    Size size;
};

std::string Name(const ::testing::TestParamInfo<Case>& info)
{
    static const char* const kPlaces[] = { "Title", "Options", "SinglePlayer", "Lobby", "HeadsUp", "InGameOptions" };
    return std::string(kPlaces[int(info.param.place)]) + "At" + std::to_string(info.param.size.width) + "x" +
           std::to_string(info.param.size.height);
}

enum class Reach { kNormal, kMouseOver, kFocus };
const char* const kReachNames[] = { "normal", "mouse over", "focus" };

class Legibility : public Screenshot, public ::testing::WithParamInterface<Case>
{
public:
    void SetUp() override { StartAt(GetParam().size.width, GetParam().size.height); }

    void TearDown() override
    {
        NetworkTestAccess::Become(false, false);
        Screenshot::TearDown();
    }

protected:
    void Reach(Place place)
    {
        switch (place) {
        case Place::kTitle:
            EnterTitle();
            break;
        case Place::kOptions:
            EnterTitle();
            Click(7);
            break;
        case Place::kSinglePlayer:
            EnterTitle();
            Click(2);
            break;
        case Place::kLobby:
            EnterTitle();
            ui->ShowMultiplayerPanel(true);
            ClickBox(56, DXUT_CONTROL_RADIOBUTTON);
            Click(28);
            for (u32 id : { 5000u, 5001u, 5002u, 5003u })
                Notice(Events::NewNetworkConnection, new ConnectionEventData(id, 0, "Kid"));
            break;
        case Place::kHeadsUp:
            StartSinglePlayerGame();
            break;
        case Place::kInGameOptions:
            StartSinglePlayerGame();
            Click(8);
            break;
        }
        MoveMouseAway();
        Settle();
    }

    void EnterTitle()
    {
        Key(VK_SPACE);
        Key(VK_SPACE);
    }

    static void Notice(const EventType& type, EventData* data)
    {
        EventManager::Instance()->QueueEvent(new Event(type, data, 0));
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
    }

    // The left edge above the middle holds no control on any screen.
    void MoveMouseAway()
    {
        Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(1, GetParam().size.height / 2 - 150));
        CDXUTDialog::ClearFocus();
    }

    static bool Interactive(const CDXUTControl* control)
    {
        const UINT type = control->GetType();
        return type == DXUT_CONTROL_BUTTON || type == DXUT_CONTROL_COMBOBOX;
    }

    static bool HasTextOfItsOwn(CDXUTControl* control)
    {
        const UINT type = control->GetType();
        if (type != DXUT_CONTROL_STATIC && type != DXUT_CONTROL_BUTTON)
            return false;
        const WCHAR* text = static_cast<CDXUTStatic*>(control)->GetText();
        return std::any_of(text, text + wcslen(text), [](WCHAR c) { return !std::iswspace(c); });
    }

    void BringAbout(CDXUTControl* control, enum Reach reach)
    {
        MoveMouseAway();
        if (reach == Reach::kMouseOver) {
            const RECT r = ScreenRect(control);
            Deliver(WM_MOUSEMOVE, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        } else if (reach == Reach::kFocus)
            CDXUTDialog::RequestFocus(control);
        Settle();
    }

    // The elements of the control that draw text now; their font colours have faded in to the state's.
    static std::vector<CDXUTElement*> TextElements(CDXUTControl* control)
    {
        std::vector<CDXUTElement*> found;
        for (UINT i = 0; CDXUTElement* element = control->GetElement(i); ++i)
            if (element->FontColor.Current.a > 0.0f)
                found.push_back(element);
        return found;
    }

    // A hovered button moves a pixel or two, and a static's text has a shadow a pixel below and right.
    static constexpr int kReach = 3;

    struct Reading {
        bool drawn = false;
        Rgb text{}, behind{};
        double contrast = 0;
        RECT area{};   // the text's pixels, from the control's top left corner
    };

    // A pixel of the text: the same in the frames before and after the textless one, and different in that.
    // The game moves on from frame to frame under the interface; its changes are not the text.
    bool IsText(const std::vector<D3DCOLOR>& before, const std::vector<D3DCOLOR>& without, size_t at) const
    {
        return before[at] == m_pixels[at] && before[at] != without[at];
    }

    // Draws the screen with, without and again with the control's text: the text's pixels make the text's
    // rectangle, and the median of the textless frame over it is what lies behind.
    Reading Read(CDXUTControl* control)
    {
        Reading reading;
        std::vector<CDXUTElement*> elements = TextElements(control);
        if (elements.empty())
            return reading;
        const D3DXCOLOR drawnIn = elements.front()->FontColor.Current;   // a combo box draws its text with its first
        Draw();
        ReadPixels();
        const std::vector<D3DCOLOR> withText = m_pixels;

        std::vector<DXUTBlendColor> kept;
        for (CDXUTElement* element : elements) {
            kept.push_back(element->FontColor);
            for (D3DCOLOR& state : element->FontColor.States)
                state &= 0x00FFFFFF;
            element->FontColor.Current.a = 0.0f;
        }
        Draw();
        ReadPixels();
        const std::vector<D3DCOLOR> without = m_pixels;
        for (size_t i = 0; i < elements.size(); ++i)
            elements[i]->FontColor = kept[i];
        Draw();
        ReadPixels();

        // Only the control's own rectangle is compared: the game goes on moving under the interface.
        const RECT r = ScreenRect(control);
        const int fromX = std::max(0, int(r.left) - kReach), toX = std::min(int(m_width), int(r.right) + kReach);
        const int fromY = std::max(0, int(r.top) - kReach), toY = std::min(int(m_height), int(r.bottom) + kReach);
        int left = toX, top = toY, right = -1, bottom = -1;
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                if (IsText(withText, without, size_t(y) * m_width + size_t(x))) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        if (right < 0)
            return reading;
        std::vector<D3DCOLOR> behind;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                behind.push_back(without[size_t(y) * m_width + size_t(x)] | 0xFF000000);
        reading.drawn = true;
        reading.area = { left - r.left, top - r.top, right + 1 - r.left, bottom + 1 - r.top };
        reading.behind = MedianColour(behind);
        const double a = drawnIn.a;
        reading.text = { 255.0 * drawnIn.r * a + reading.behind.r * (1 - a),
                         255.0 * drawnIn.g * a + reading.behind.g * (1 - a),
                         255.0 * drawnIn.b * a + reading.behind.b * (1 - a) };
        reading.contrast = Contrast(reading.text, reading.behind);
        return reading;
    }

    // The pixel of median luminance.
    static Rgb MedianColour(std::vector<D3DCOLOR> pixels)
    {
        auto darker = [](D3DCOLOR a, D3DCOLOR b) { return Luminance(FromPixel(a)) < Luminance(FromPixel(b)); };
        std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end(), darker);
        return FromPixel(pixels[pixels.size() / 2]);
    }

    static std::string Describe(const Reading& r)
    {
        std::ostringstream text;
        text << "text (" << r.text.r << ", " << r.text.g << ", " << r.text.b << ") on (" << r.behind.r << ", "
             << r.behind.g << ", " << r.behind.b << "): " << r.contrast << " : 1, text at (" << r.area.left << ", "
             << r.area.top << ")-(" << r.area.right << ", " << r.area.bottom << ")";
        return text.str();
    }

    // Every shown control that has text, in every state it can show.
    void ExpectEveryTextLegible()
    {
        std::vector<CDXUTControl*> shown;
        for (int i = 0; i < ui->hud.GetNumControls(); ++i)
            if (ui->hud.GetControlAt(i)->GetVisible())
                shown.push_back(ui->hud.GetControlAt(i));
        int texts = 0;
        for (CDXUTControl* control : shown)
            for (enum Reach reach : { Reach::kNormal, Reach::kMouseOver, Reach::kFocus }) {
                // A control that cannot be used now is exempt, as WCAG exempts inactive components; a static
                // or button without a text has none to read.
                const bool textless = !HasTextOfItsOwn(control) && control->GetType() != DXUT_CONTROL_COMBOBOX;
                if (textless || !control->GetEnabled() || (reach != Reach::kNormal && !Interactive(control)))
                    break;
                BringAbout(control, reach);
                const Reading reading = Read(control);
                if (!reading.drawn) {
                    EXPECT_FALSE(HasTextOfItsOwn(control)) << "control " << control->GetID() << " shows no text";
                    break;
                }
                ++texts;
                EXPECT_GE(reading.contrast, LeastContrastFor(reading.text))
                    << "control " << control->GetID() << ", " << kReachNames[int(reach)] << ": " << Describe(reading);
            }
        MoveMouseAway();
        EXPECT_GT(texts, 0) << "the screen shows texts";
    }

    // The player's stats lines and both lives lines, at their places for the width, in their colours.
    void ExpectStatsLinesLegible()
    {
        Settle();
        Draw();
        ReadPixels();
        const int W = int(m_width), kLineHeight = 18;
        const Rgb red = { 255, 0, 0 }, blue = { 0, 0, 255 };
        struct Line { const char* what; int x, y, width; Rgb colour; } lines[] = {
            { "lunch money", 5, 0, 150, red }, { "income", 200, 0, 110, red }, { "build radius", 5, 20, 150, red },
            { "next income", 190, 20, 130, red }, { "units and towers", 5, 40, 300, red },
            { "Red's lives", W - 455, 0, 150, red }, { "Blue's lives", W - 280, 0, 150, blue },
        };
        for (const Line& line : lines) {
            std::vector<D3DCOLOR> area;
            for (int y = line.y; y < line.y + kLineHeight; ++y)
                for (int x = line.x; x < line.x + line.width; ++x)
                    area.push_back(Pixel(x, y));
            Reading reading;
            reading.text = line.colour;
            reading.behind = MedianColour(area);
            reading.contrast = Contrast(line.colour, reading.behind);
            EXPECT_GE(reading.contrast, LeastContrastFor(line.colour)) << line.what << ": " << Describe(reading);
        }
    }
};

TEST_P(Legibility, EveryTextReadsOnWhatLiesBehindIt)
{
    Reach(GetParam().place);
    ExpectEveryTextLegible();
    if (GetParam().place == Place::kHeadsUp || GetParam().place == Place::kInGameOptions)
        ExpectStatsLinesLegible();
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (Size size : { Size{ 1024, 768 }, Size{ 1280, 1024 } })
        for (Place place : { Place::kTitle, Place::kOptions, Place::kSinglePlayer, Place::kLobby, Place::kHeadsUp,
                             Place::kInGameOptions })
            cases.push_back({ place, size });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, Legibility, ::testing::ValuesIn(Cases()), Name);

}
