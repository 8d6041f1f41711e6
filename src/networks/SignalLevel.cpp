#include "networks/SignalLevel.h"

int LevelFromSignal(std::int8_t signal)
{
    // The fraction of full strength, computed as the product with 1/113 rather than by a
    // division so that the step boundaries fall exactly where the table above puts them.
    const double fraction = signal * 0.008849557522123894;
    if (fraction <= 0.05) {
        return 1;
    }
    if (fraction <= 0.2) {
        return 2;
    }
    if (fraction <= 0.4) {
        return 3;
    }
    if (fraction <= 0.6) {
        return 4;
    }
    return 5;
}
