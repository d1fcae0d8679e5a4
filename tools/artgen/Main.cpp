// Draws every picture of the face at 1x, 2x and 3x and writes the layout documents,
// all from the one geometry table in FaceLayout.cpp.
//
//   quillhaven-artgen <face resource folder> <toolkit resource folder>

#include "FaceLayout.h"
#include "Pictures.h"
#include "files/AtomicFileWriter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>

namespace
{
    using namespace artgen;

    // Layout numbers are kept to a thousandth of a design pixel so the document reads
    // cleanly and round-trips exactly.
    juce::var number (float v)
    {
        return std::round ((double) v * 1000.0) / 1000.0;
    }

    juce::var rectVar (Rect r)
    {
        juce::Array<juce::var> a { number (r.getX()), number (r.getY()), number (r.getWidth()), number (r.getHeight()) };
        return a;
    }

    juce::var object()
    {
        return new juce::DynamicObject();
    }

    void set (juce::var& o, const juce::String& key, const juce::var& value)
    {
        o.getDynamicObject()->setProperty (key, value);
    }

    juce::var artDocument (const std::vector<Picture>& pictures)
    {
        const auto& f = face();
        auto doc = object();
        set (doc, "comment", "Layout of the Quillhaven face in design pixels (1280 x 840), written by quillhaven-artgen "
                             "from the same table that draws the pictures. Do not edit by hand.");

        auto design = object();
        set (design, "width", (int) Face::width);
        set (design, "height", (int) Face::height);
        set (doc, "design", design);

        auto layout = object();
        for (auto& slot : f.slots)
            set (layout, slot.layoutKey, rectVar (slot.rect));
        for (auto& k : f.knobs)
            set (layout, k.key, rectVar (k.rect));
        for (auto& k : f.keys)
            set (layout, k.name, rectVar (k.rect));
        for (int n = 0; n < 16; ++n)
        {
            set (layout, "seqFader" + juce::String (n + 1), rectVar (f.faderCap[n]));
            set (layout, "seqFader" + juce::String (n + 1) + "Travel", rectVar (f.faderTravel[n]));
        }
        for (auto& j : f.jacks)
            set (layout, j.first, rectVar (j.second));
        set (layout, "presetButton", rectVar (f.presetButton));
        set (layout, "lcd", rectVar (f.lcd));
        set (layout, "lcdText", rectVar (f.lcdText));
        set (layout, "logo", rectVar (f.logo));
        set (layout, "critter", rectVar (f.critter));
        for (auto* frame : { "critterBlinkHalf", "critterBlinkClosed", "critterLookUp", "critterLookDown",
                             "critterLookLeft", "critterLookRight" })
            set (layout, frame, rectVar (f.eyes));
        set (layout, "feelerL", rectVar (f.feelerL));
        set (layout, "feelerLGlow", rectVar (f.feelerL));
        set (layout, "feelerLPivot", rectVar ({ f.feelerLPivot.x, f.feelerLPivot.y, 0, 0 }));
        set (layout, "feelerR", rectVar (f.feelerR));
        set (layout, "feelerRGlow", rectVar (f.feelerR));
        set (layout, "feelerRPivot", rectVar ({ f.feelerRPivot.x, f.feelerRPivot.y, 0, 0 }));
        for (auto& e : f.extra)
            set (layout, e.first, rectVar (e.second));
        set (doc, "layout", layout);

        juce::Array<juce::var> slots;
        for (auto& slot : f.slots)
        {
            auto s = object();
            set (s, "layout", slot.layoutKey);
            set (s, "family", familyWord (slot.family));
            slots.add (s);
        }
        set (doc, "slots", slots);

        auto families = object();
        for (auto family : kFamilies)
        {
            const auto& st = styleOf (family);
            auto fam = object();
            set (fam, "size", st.sizeName);
            set (fam, "plate", rectVar ({ 0, 0, st.width, st.height }));
            set (fam, "blank", blankPlateArt ((int) family));
            set (fam, "partMissing", partMissingArt ((int) family));
            set (fam, "drawerTitle", "drawerTitle" + drawerTitleWord (family));
            set (families, familyWord (family), fam);
        }
        set (doc, "families", families);

        auto moduleSection = object();
        for (auto& p : f.plates)
        {
            auto entry = object();
            set (entry, "family", p.family);
            set (entry, "size", p.style->sizeName);
            auto plateLayout = object();
            if (! p.blank)
            {
                set (plateLayout, "in", rectVar (p.in.rect));
                set (plateLayout, p.in.name, rectVar (p.in.rect));
                set (plateLayout, "zoom", rectVar (p.zoom));
                if (! p.jack.isEmpty())
                    set (plateLayout, "jack", rectVar (p.jack));
            }
            for (auto& k : p.knobs)
                set (plateLayout, k.key, rectVar (k.rect));
            for (auto& group : p.lampGroups)
                for (auto& k : group)
                    set (plateLayout, k.name, rectVar (k.rect));
            set (entry, "layout", plateLayout);
            set (entry, "caps", p.module != nullptr ? juce::var (p.module->caps) : juce::var());
            set (entry, "capRadius", number (p.style->capRadius));
            if (p.module != nullptr)
            {
                juce::Array<juce::var> fits { p.family };
                set (entry, "fits", fits);
            }
            set (moduleSection, p.artKey, entry);
        }
        set (doc, "modules", moduleSection);

        auto drawer = object();
        set (drawer, "box", rectVar ({ 18.5f, 50.5f, 260.3f, 764.5f }));
        set (doc, "drawer", drawer);

        auto bezel = object();
        set (bezel, "size", rectVar ({ 0, 0, 360, 860 }));
        set (bezel, "frame", 13);
        set (doc, "menuBezel", bezel);

        juce::Array<juce::var> pieces;
        for (auto& p : pictures)
            if (! p.toolkit)
                pieces.add (p.name);
        set (doc, "pieces", pieces);
        return doc;
    }

    juce::var commonDocument()
    {
        auto doc = object();
        set (doc, "comment", "Defaults shared by every editor built on the qk toolkit.");
        auto frames = object();
        set (frames, "toggle", 2);
        set (frames, "button", 2);
        set (frames, "lamp", 3);
        set (frames, "selector", 3);
        set (doc, "frames", frames);
        auto glyphs = object();
        set (glyphs, "order", "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        set (doc, "glyphs", glyphs);
        auto knob = object();
        set (knob, "startDegrees", -150);
        set (knob, "endDegrees", 150);
        set (doc, "knob", knob);
        return doc;
    }

    juce::var charsetDocument()
    {
        auto doc = object();
        set (doc, "comment", "The toolkit's glyph sheet: the characters a glyph strip holds, one cell each, left to right, "
                             "and the dot cell of the LCD font.");
        set (doc, "order", "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        set (doc, "lcd", "0123456789.:-+%/ ABCDEFGHIJKLMNOPQRSTUVWXYZ*^<>_()?,'!&");
        set (doc, "cellColumns", 5);
        set (doc, "cellRows", 7);
        return doc;
    }

    bool writeText (const juce::File& file, const juce::var& doc)
    {
        return writeFileSafely (file, juce::JSON::toString (doc, false) + "\n", "\n").ok;
    }

    bool writePng (const juce::File& file, const juce::Image& image)
    {
        juce::MemoryOutputStream bytes;
        if (! juce::PNGImageFormat().writeImageToStream (image, bytes))
            return false;
        return writeFileSafely (file, bytes.getData(), bytes.getDataSize()).ok;
    }
}

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: quillhaven-artgen <face resource folder> <toolkit resource folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File faceFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File toolkitFolder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (! faceFolder.createDirectory() || ! toolkitFolder.createDirectory())
    {
        std::cerr << "cannot create the output folders\n";
        return 1;
    }

    // Old pictures would linger in the resource group; every run writes the whole set.
    for (auto& folder : { faceFolder, toolkitFolder })
        for (auto& old : folder.findChildFiles (juce::File::findFiles, false, "*@?x.png"))
            old.deleteFile();

    const auto pictures = allPictures();
    bool ok = true;
    for (auto& picture : pictures)
        for (int density = 1; density <= 3; ++density)
        {
            const auto folder = picture.toolkit ? toolkitFolder : faceFolder;
            ok = writePng (folder.getChildFile (picture.name + "@" + juce::String (density) + "x.png"),
                           render (picture, density)) && ok;
        }

    ok = writeText (faceFolder.getChildFile ("art.json"), artDocument (pictures)) && ok;
    ok = writeText (toolkitFolder.getChildFile ("common.json"), commonDocument()) && ok;
    ok = writeText (toolkitFolder.getChildFile ("charset.json"), charsetDocument()) && ok;

    std::cout << pictures.size() << " pictures, " << pictures.size() * 3 + 3 << " resources\n";
    return ok ? 0 : 1;
}
