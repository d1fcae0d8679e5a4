#pragma once

#include "ModuleCatalogue.h"

#include <atomic>
#include <memory>
#include <vector>

// The two 2 s lines of one DRIPPLE delay: most of an instance's memory, so only an effect
// slot that holds the delay has them. Made zeroed, off the audio thread.
struct DrippleLines
{
    explicit DrippleLines (int length) : left ((size_t) length, 0.0f), right ((size_t) length, 0.0f) {}

    std::vector<float> left, right;
    DrippleLines* nextReturned = nullptr; // in the exchange's list of lines to free
};

// Hands delay lines between the audio thread, which may find at any block that a slot has
// taken the delay (a host automating the slot's module), and the threads that make and
// free them: the audio thread never allocates, frees or waits. Per effect slot it holds
// the lines made for it and not yet taken, and whether the audio thread wants some; lines
// the audio thread gives back wait in one list until a thread off it frees them.
class DelayLineExchange
{
public:
    DelayLineExchange() = default;
    ~DelayLineExchange();

    // The length of the lines to make, set when the engine is prepared (0 before).
    void setLineLength (int length) noexcept { lineLength.store (length); }
    int getLineLength() const noexcept { return lineLength.load(); }

    //==============================================================================
    // Off the audio thread, from any number of threads at once.

    // Lines for every effect slot whose module in slotTypes (all the slots' modules) is
    // the delay and which neither holds nor has been offered lines.
    void offerFor (const int* slotTypes);
    // Lines for every slot the audio thread has asked for, and the lines it gave back freed.
    void serve();
    void freeReturned() noexcept;

    //==============================================================================
    // The audio thread's side.

    // The lines offered for an effect slot (null when none), and whether the slot holds
    // lines; wanting lines is asked for by wanted, which serve answers.
    std::unique_ptr<DrippleLines> take (int effectIndex) noexcept;
    bool hasOffer (int effectIndex) const noexcept { return offered[effectIndex].load() != nullptr; }
    void setHolding (int effectIndex, bool holds) noexcept { holding[effectIndex].store (holds); }
    void setWanted (int effectIndex, bool wants) noexcept { wanted[effectIndex].store (wants); }
    // Lines to free off the audio thread: a lock-free push.
    void giveBack (std::unique_ptr<DrippleLines> lines) noexcept;

private:
    // Offers new lines to a slot unless it has an offer already.
    void offer (int effectIndex, int length);

    std::atomic<int> lineLength { 0 };
    std::atomic<DrippleLines*> offered[modules::kNumEffectSlots] {};
    std::atomic<bool> wanted[modules::kNumEffectSlots] {};
    std::atomic<bool> holding[modules::kNumEffectSlots] {};
    std::atomic<DrippleLines*> returned { nullptr };
};
