#pragma once

#include "LcdStatus.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Statuses of the three kinds.
inline LcdStatus messageStatus (const juce::String& text) { return { {}, {}, -1, text }; }
inline LcdStatus slotStatus (int slot) { return { {}, {}, slot, {} }; }
inline LcdStatus controlStatus (const juce::String& paramId, const juce::String& caption) { return { paramId, caption, -1, {} }; }

// The status LCD's bookkeeping: which status is shown, for how long, and what the LCD and
// the preset key read. A plain model without components: the editor feeds it the focused
// control, the mouse, the time and the preset, and repaints what it says changed.
class StatusLcd
{
public:
    // A status stays this long after it was set (or after the mouse let go of it).
    static constexpr double kShowSeconds = 2.0;

    // Shows a status from now on (held while a mouse button is down when held is set).
    // An empty status changes nothing and gives false.
    bool show (const LcdStatus& st, bool held, double now);

    // Clears the shown status, so that the next refresh shows the preset name at once.
    void clear() { status = {}; }

    struct Changes
    {
        bool lcd = false;        // the LCD's text or its state
        bool tags = false;       // the mode tags above the preset name
        bool presetKey = false;  // the preset name on the preset key
    };

    // Decides what the LCD and the preset key show. focused is the status of the control
    // with the keyboard focus and focusedValue its parameter's normalised value (ignored
    // without a parameter id); textOf gives the LCD text of a shown status.
    Changes refresh (const LcdStatus& focused, float focusedValue, bool mouseButtonDown, double now,
                     const juce::String& presetName, const juce::String& tags,
                     const std::function<juce::String (const LcdStatus&)>& textOf);

    LcdStatus status;
    LcdStatus focusStatus;
    bool statusHeld = false;
    double statusTime = -100.0;
    float focusValue = 0.0f;
    juce::String lcdText;
    bool lcdShowsStatus = false;
    juce::String presetKeyText;
    juce::String modeTagsText;
};

// "MONO" or "LEGATO" for the voice modes 1 and 2 (Poly adds nothing), then "SEQ" while
// the sequencer is on, joined by spaces.
juce::String modeTagText (int voiceMode, bool sequencerOn);

// The preset key's accessible description with the tags in words ("MONO SEQ" reads
// "mono sequencer").
juce::String presetKeyDescription (const juce::String& tags);

// The painters of the status LCD, the preset key and the Routes LCD. Each draws in design
// pixels: the caller has scaled and moved the graphics to the fitted area.
namespace statuspaint
{
    // A previous (direction -1) or next (+1) preset key.
    void drawPresetStepKey (juce::Graphics& g, juce::Rectangle<float> r, int direction, bool down);

    // The two arrow keys and the status text between them; textRow is the layout's
    // "lcdText" rectangle, of which only the top and height are used.
    void paintLcd (juce::Graphics& g, juce::Rectangle<float> textRow, const juce::String& text, bool showsStatus,
                   bool previousDown, bool nextDown);

    // The preset key at r with the preset name.
    void paintPresetButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& name);

    // The mode tags above the name on the preset key at r.
    void paintModeTags (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& tags);

    // The Routes key's LCD: the plug and "ROUTES n OF 16", lit brighter in the routing view.
    void paintRoutesLcd (juce::Graphics& g, int usedRoutes, bool routingView);
}
