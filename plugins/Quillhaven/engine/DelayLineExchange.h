#pragma once

#include "Effects.h"
#include "ModuleCatalogue.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// The long lines one effect slot's DRIPPLE delay (its two 2 s lines) or CAVEPUDDING reverb
// (its network's eight lines and four diffusers) plays through: most of an instance's
// memory, so only a slot that holds the module has them. Made zeroed for one sample rate,
// off the audio thread.
struct EffectLines
{
    enum Kind
    {
        delay,
        reverb,
        kNumKinds
    };

    static constexpr int kMaxBuffers = std::max (DrippleDelay::kNumBuffers, CavepuddingReverb::kNumBuffers);

    EffectLines (Kind kind, double rate);

    // The module whose lines a kind holds.
    static int moduleOf (Kind kind) noexcept { return kind == delay ? modules::kDripple : modules::kCavepudding; }

    const Kind kind;
    const double rate;
    std::vector<float> buffers[kMaxBuffers];
    EffectLines* nextReturned = nullptr; // in the exchange's list of lines to free
};

// Hands effect lines between the audio thread, which may find at any block that a slot has
// taken the delay or the reverb (a host automating the slot's module), and the threads that
// make and free them: the audio thread never allocates, frees or waits. Per effect slot and
// kind it holds the lines made for it and not yet taken, and whether the audio thread wants
// some; lines the audio thread gives back wait in one list until a thread off it frees them.
class DelayLineExchange
{
public:
    using Kind = EffectLines::Kind;

    DelayLineExchange() = default;
    ~DelayLineExchange();

    // The rate to make lines for, set when the engine is prepared (0 before).
    void setRate (double rate) noexcept { lineRate.store (rate); }
    double getRate() const noexcept { return lineRate.load(); }

    //==============================================================================
    // Off the audio thread, from any number of threads at once.

    // Lines for every effect slot whose module in slotTypes (all the slots' modules) plays
    // through lines and which neither holds nor has been offered that module's lines.
    void offerFor (const int* slotTypes);
    // Lines for every slot the audio thread has asked for, and the lines it gave back freed.
    void serve();
    void freeReturned() noexcept;

    //==============================================================================
    // The audio thread's side.

    // The lines of a kind offered for an effect slot (null when none), and whether the slot
    // holds such lines; wanting lines is asked for by setWanted, which serve answers.
    std::unique_ptr<EffectLines> take (int effectIndex, Kind kind) noexcept;
    bool hasOffer (int effectIndex, Kind kind) const noexcept { return offered[effectIndex][kind].load() != nullptr; }
    void setHolding (int effectIndex, Kind kind, bool holds) noexcept { holding[effectIndex][kind].store (holds); }
    void setWanted (int effectIndex, Kind kind, bool wants) noexcept { wanted[effectIndex][kind].store (wants); }
    // Lines to free off the audio thread: a lock-free push.
    void giveBack (std::unique_ptr<EffectLines> lines) noexcept;

private:
    // Offers new lines to a slot unless it has an offer of that kind already.
    void offer (int effectIndex, Kind kind, double rate);

    std::atomic<double> lineRate { 0.0 };
    std::atomic<EffectLines*> offered[modules::kNumEffectSlots][EffectLines::kNumKinds] {};
    std::atomic<bool> wanted[modules::kNumEffectSlots][EffectLines::kNumKinds] {};
    std::atomic<bool> holding[modules::kNumEffectSlots][EffectLines::kNumKinds] {};
    std::atomic<EffectLines*> returned { nullptr };
};
