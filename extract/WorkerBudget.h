// How many workers an extraction runs and the memory they may hold together. Each worker has its
// own reader, decoder and output; in the 32-bit build all of them share 64 MB whatever the
// archive, apart from the dictionaries of LZMA, XZ, Zstandard and PPMd entries, which share a
// budget of their own (DictionaryBudget.h, each limited by DictionaryLimit.h). A decoder
// that holds a whole entry in memory keeps it within workerBudget() of the run's workers.
#pragma once

#include "extract/DictionaryLimit.h"

#include <cstddef>
#include <cstdint>

namespace KAV {

// One worker per core, up to this many.
constexpr unsigned maximumWorkers = 8;
// The memory all workers of a run hold together, apart from the dictionaries.
constexpr std::uint64_t workersBudget = 64 * megabyte;

// The number of workers to run: `asked` (0 for one per core), at least one, at most
// maximumWorkers.
unsigned workerCount(unsigned asked = 0);

// Each worker's share of workersBudget when `workers` run at once.
constexpr std::uint64_t workerBudget(unsigned workers) {
    return workersBudget / (workers == 0 ? 1 : workers > maximumWorkers ? maximumWorkers : workers);
}

} // namespace KAV
