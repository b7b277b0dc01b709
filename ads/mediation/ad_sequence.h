// ads/mediation/ad_sequence.h
// One show sequence of the ad manager: the networks it shows in turn, up to two fall-backs,
// and whether the first request of a run shows nothing.
#pragma once

#include <vector>

#include "ads/mediation/ad_network.h"
#include "engine/reflect/reflect.h"

namespace ads {

struct AdSequence {
    std::vector<AdNetwork> adSequence;   // shown in turn; at least one entry
    AdNetwork failOver = AdNetwork::EMPTY;
    AdNetwork failOver2 = AdNetwork::EMPTY;
    bool skipFirst = true;   // the first request of the run shows nothing

    // Position in adSequence of the network the next request shows.
    int Count() const { return count; }
    void setCount(int value) { count = value; }
    // Read-once: true the first time only.
    bool IsFirst() {
        const bool first = isFirst;
        isFirst = false;
        return first;
    }

    static void reflect(engine::Reflect<AdSequence>& r) {
        r.field("adSequence", &AdSequence::adSequence)
         .field("failOver", &AdSequence::failOver)
         .field("failOver2", &AdSequence::failOver2)
         .field("skipFirst", &AdSequence::skipFirst);
    }

private:
    int count = 0;
    bool isFirst = true;
};

}  // namespace ads
