/*
 * Expands the key list twice, into one array per name and into a table of their addresses, so both
 * keep the same order.
 */
#include "foundation/ArgsKeys.h"

#define KAV_WIDE_TEXT(text) L##text
// The second macro level lets #name become a plain literal before L is pasted onto it.
#define KAV_KEY_TEXT(name) KAV_WIDE_TEXT(#name)

namespace KAV {
namespace Key {

// A const array at namespace scope is internal by default; extern makes the definition visible to
// other files.
#define KAV_DEFINE_KEY(name) extern const wchar_t name[] = KAV_KEY_TEXT(name);
KAV_ARGS_KEYS(KAV_DEFINE_KEY)
#undef KAV_DEFINE_KEY

#define KAV_LIST_KEY(name) name,
const wchar_t* const all[] = {KAV_ARGS_KEYS(KAV_LIST_KEY)};
#undef KAV_LIST_KEY

const int count = sizeof all / sizeof all[0];

} // namespace Key
} // namespace KAV
