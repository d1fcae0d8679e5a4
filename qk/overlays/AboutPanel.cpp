/*
 * Shows a product's name, version, maker and web link in a centred column, with a legal notice at
 * the bottom in application builds. The constructor fills the labels and wires the buttons,
 * resized places them, and paint draws the background and notice beneath. Closing only hides the
 * panel, so its owner can show it again.
 */
#include "AboutPanel.h"

namespace qk
{
    namespace
    {
        const char* const kLegalNotice =
            "ASIO is a trademark of Steinberg Media Technologies GmbH, registered in Europe and other countries.";
    }

    void drawLegalNotice (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour colour)
    {
        // JUCE sets this pointer in programs that start as a JUCE application; in a plug-in loaded
        // by a host it is null and no notice is drawn.
        if (juce::JUCEApplicationBase::createInstance == nullptr)
            return;

        // The text sits in up to 30 rows above a 6-pixel bottom margin: in an area 200 high at y 0
        // it runs from 164 to 194.
        const int innerHeight = juce::jmax (0, area.getHeight() - 12);
        const int rows = juce::jmin (innerHeight, 30);
        const juce::Rectangle<int> textArea (area.getX() + 16, area.getY() + 6 + innerHeight - rows,
                                             juce::jmax (0, area.getWidth() - 32), rows);
        g.setColour (colour);
        g.setFont (plainFont (11.0f));
        g.drawFittedText (kLegalNotice, textArea, juce::Justification::centred, 2, 0.9f);
    }

    AboutPanel::AboutPanel (const ProductInfo& product)
        : linkButton (product.website), closeButton ("Close")
    {
        // paint must keep filling the whole bounds, because JUCE does not draw what lies behind an
        // opaque component.
        setOpaque (true);
        setLookAndFeel (&lookAndFeel);

        nameLabel.setText (product.name, juce::dontSendNotification);
        nameLabel.setFont (boldFont (26.0f));
        nameLabel.setColour (juce::Label::textColourId, Palette::text);

        versionLabel.setText ("Version " + product.version, juce::dontSendNotification);
        versionLabel.setFont (plainFont (13.0f));
        versionLabel.setColour (juce::Label::textColourId, Palette::textDim);

        makerLabel.setText ("Free, from " + product.maker + ".", juce::dontSendNotification);
        makerLabel.setFont (plainFont (14.0f));
        makerLabel.setColour (juce::Label::textColourId, Palette::textDim);

        for (auto* label : { &nameLabel, &versionLabel, &makerLabel })
        {
            label->setJustificationType (juce::Justification::centred);
            addAndMakeVisible (*label);
        }

        openLink = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
        closeButton.onClick = [this] { setVisible (false); };
        // The address is copied because product is only a reference and may be gone by the time of
        // a click. openLink is read at the click, so it can be replaced later, and an empty one
        // does nothing.
        linkButton.onClick = [this, website = product.website] {
            if (openLink)
                openLink (juce::URL (website));
        };
        linkButton.setTitle ("Open " + product.website + " in the web browser");

        addAndMakeVisible (linkButton);
        addAndMakeVisible (closeButton);
    }

    AboutPanel::~AboutPanel()
    {
        // Lets go of the look before it is destroyed, as JUCE requires of components still using
        // one.
        setLookAndFeel (nullptr);
    }

    void AboutPanel::paint (juce::Graphics& g)
    {
        g.fillAll (Palette::background);
        g.setColour (Palette::accentDark);
        g.fillRect (getLocalBounds().withHeight (juce::jmin (3, getHeight())));
        drawLegalNotice (g, getLocalBounds(), Palette::textDim);
    }

    void AboutPanel::resized()
    {
        const auto bounds = getLocalBounds();
        const int column = juce::jmin (300, bounds.getWidth() - 24);
        const int x = bounds.getX() + (bounds.getWidth() - column) / 2;
        // 166 is the column's height, from the name's top to the close button's bottom (138 + 28).
        // A panel 400 high puts the top at 117; changing a row means changing this sum too.
        const int top = bounds.getY() + (bounds.getHeight() - 166) / 2;

        nameLabel.setBounds (x, top, column, 38);
        versionLabel.setBounds (x, top + 38, column, 28);
        makerLabel.setBounds (x, top + 66, column, 28);
        linkButton.setBounds (x, top + 106, column, 28);
        closeButton.setBounds (x, top + 138, column, 28);
    }
}
