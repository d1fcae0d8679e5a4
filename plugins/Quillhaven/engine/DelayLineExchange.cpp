#include "DelayLineExchange.h"

#include "EngineSnapshot.h"

#include <utility>

DelayLineExchange::~DelayLineExchange()
{
    freeReturned();

    for (auto& lines : offered)
        delete lines.exchange (nullptr);
}

void DelayLineExchange::offer (int effectIndex, int length)
{
    auto lines = std::make_unique<DrippleLines> (length);
    DrippleLines* none = nullptr;

    // Another thread may have offered lines in the meantime: then these are not needed.
    if (offered[effectIndex].compare_exchange_strong (none, lines.get()))
        lines.release();
}

void DelayLineExchange::offerFor (const int* slotTypes)
{
    const int length = getLineLength();

    if (length <= 0)
        return;

    for (int j = 0; j < modules::kNumEffectSlots; ++j)
        if (slotTypes[kFirstEffectSlot + j] == modules::kDripple && ! holding[j].load() && ! hasOffer (j))
            offer (j, length);

    freeReturned();
}

void DelayLineExchange::serve()
{
    const int length = getLineLength();

    if (length > 0)
        for (int j = 0; j < modules::kNumEffectSlots; ++j)
            if (wanted[j].load() && ! hasOffer (j))
                offer (j, length);

    freeReturned();
}

void DelayLineExchange::freeReturned() noexcept
{
    // The whole list at once: the audio thread only ever pushes onto its head.
    auto* lines = returned.exchange (nullptr);

    while (lines != nullptr)
        delete std::exchange (lines, lines->nextReturned);
}

std::unique_ptr<DrippleLines> DelayLineExchange::take (int effectIndex) noexcept
{
    return std::unique_ptr<DrippleLines> (offered[effectIndex].exchange (nullptr));
}

void DelayLineExchange::giveBack (std::unique_ptr<DrippleLines> lines) noexcept
{
    auto* head = lines.release();
    head->nextReturned = returned.load();

    while (! returned.compare_exchange_weak (head->nextReturned, head))
    {
    }
}
