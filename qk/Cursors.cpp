#include "Cursors.h"

namespace qk
{
    namespace
    {
        // The cursor is 16 by 16 logical pixels, drawn at twice that for sharp screens,
        // with its hot spot in the middle of the palm.
        constexpr int kSize = 16;
        constexpr float kDensity = 2.0f;
        constexpr int kHotSpotX = 8;
        constexpr int kHotSpotY = 7;

        juce::Path closedHand()
        {
            juce::Path hand;
            // Four knuckles along the top, the palm below them and the thumb folded
            // along its left side.
            for (int finger = 0; finger < 4; ++finger)
                hand.addRoundedRectangle (3.5f + 2.5f * (float) finger, 3.0f, 2.6f, 5.0f, 1.3f);
            hand.addRoundedRectangle (3.5f, 5.5f, 10.1f, 7.5f, 2.5f);
            hand.addRoundedRectangle (1.8f, 6.5f, 3.2f, 4.2f, 1.5f);
            return hand;
        }

        juce::Image drawCursor()
        {
            const int pixels = juce::roundToInt ((float) kSize * kDensity);
            juce::Image image (juce::Image::ARGB, pixels, pixels, true);
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (kDensity));

            const auto hand = closedHand();
            g.setColour (juce::Colours::white);
            g.fillPath (hand);
            g.setColour (juce::Colours::black);
            g.strokePath (hand, juce::PathStrokeType (0.9f));
            // The gaps between the fingers.
            for (int gap = 1; gap < 4; ++gap)
            {
                const float x = 3.5f + 2.5f * (float) gap + 0.05f;
                g.drawLine (x, 4.5f, x, 7.0f, 0.6f);
            }
            return image;
        }

        // Holds the one cursor until the framework shuts down. It is made after the cursor,
        // and so after the window system the cursor's handle needs, and the framework
        // deletes such objects newest first: the handle goes while its window system still
        // stands (a cursor kept past shutdown would bring the window system back to free it).
        struct HandCursorKeeper : juce::DeletedAtShutdown
        {
            explicit HandCursorKeeper (juce::MouseCursor made) : cursor (std::move (made)) {}
            ~HandCursorKeeper() override { instance = nullptr; }

            juce::MouseCursor cursor;
            static inline HandCursorKeeper* instance = nullptr;
        };
    }

    juce::MouseCursor draggingHandCursor()
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
        if (HandCursorKeeper::instance == nullptr)
        {
            juce::MouseCursor made (juce::ScaledImage (drawCursor(), kDensity), { kHotSpotX, kHotSpotY });
            HandCursorKeeper::instance = new HandCursorKeeper (std::move (made));
        }
        return HandCursorKeeper::instance->cursor;
    }
}
