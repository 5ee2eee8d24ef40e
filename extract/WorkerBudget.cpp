#include "extract/WorkerBudget.h"

#include <thread>

namespace KAV {

unsigned workerCount(unsigned asked) {
    if (asked == 0) {
        asked = std::thread::hardware_concurrency();
    }
    return asked < 1 ? 1 : asked > maximumWorkers ? maximumWorkers : asked;
}

} // namespace KAV
