/*
 * Makes effect delay lines off the audio thread, passes them over through atomic pointers and
 * frees them once they come back. Whoever exchanges a pointer out owns the lines, so no lock is
 * needed. offerFor goes by the modules the slots hold and serve by the wanted flags, and neither
 * makes lines until the rate is above 0.
 */
#include "DelayLineExchange.h"

#include "EngineSnapshot.h"

#include <utility>

EffectLines::EffectLines (Kind lineKind, double lineRate) : kind (lineKind), rate (lineRate)
{
    if (kind == delay)
        DrippleDelay::makeLines (rate, buffers);
    else
        CavepuddingReverb::makeLines (rate, buffers);
}

DelayLineExchange::~DelayLineExchange()
{
    freeReturned();

    for (auto& slot : offered)
        for (auto& lines : slot)
            delete lines.exchange (nullptr);
}

void DelayLineExchange::offer (int effectIndex, Kind kind, double rate)
{
    // Stays the owner until the exchange succeeds, so lines that lose the race are deleted on
    // return.
    auto lines = std::make_unique<EffectLines> (kind, rate);
    EffectLines* none = nullptr;

    // Another thread may have offered lines in the meantime: then these are not needed.
    if (offered[effectIndex][kind].compare_exchange_strong (none, lines.get()))
        lines.release();
}

void DelayLineExchange::offerFor (const int* slotTypes)
{
    const double rate = getRate();

    if (rate <= 0.0)
        return;

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        for (int k = 0; k < EffectLines::kNumKinds; ++k)
        {
            const auto kind = (Kind) k;

            // hasOffer only spares a needless allocation here; the compare-exchange in offer
            // settles a race.
            if (slotTypes[kFirstEffectSlot + j] == EffectLines::moduleOf (kind) && ! holding[j][k].load() && ! hasOffer (j, kind))
                offer (j, kind, rate);
        }

    freeReturned();
}

void DelayLineExchange::serve()
{
    const double rate = getRate();

    if (rate > 0.0)
        for (int j = 0; j < modules::kNumEffectSlots; ++j)
            for (int k = 0; k < EffectLines::kNumKinds; ++k)
                if (wanted[j][k].load() && ! hasOffer (j, (Kind) k))
                    offer (j, (Kind) k, rate);

    freeReturned();
}

void DelayLineExchange::freeReturned() noexcept
{
    // The whole list at once: the audio thread only ever pushes onto its head.
    auto* lines = returned.exchange (nullptr);

    // Steps to the next link before the delete, because the link lives inside the lines being
    // freed.
    while (lines != nullptr)
        delete std::exchange (lines, lines->nextReturned);
}

std::unique_ptr<EffectLines> DelayLineExchange::take (int effectIndex, Kind kind) noexcept
{
    return std::unique_ptr<EffectLines> (offered[effectIndex][kind].exchange (nullptr));
}

void DelayLineExchange::giveBack (std::unique_ptr<EffectLines> lines) noexcept
{
    auto* head = lines.release();
    head->nextReturned = returned.load();

    // A failed exchange writes the current head into nextReturned, so the retry links to the
    // newest list.
    while (! returned.compare_exchange_weak (head->nextReturned, head))
    {
    }
}
