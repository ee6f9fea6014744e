/*
 * Copies key bytes, reversing binary ones: 256, held as 00 01, becomes 01 00.
 */
#include "key_codec.h"

#include <algorithm>

namespace zwbtr {

void encode_key(const KeySpec& key, const std::uint8_t* value, std::vector<std::uint8_t>& out) {
    out.assign(value, value + key.length);
    if (key.binary()) std::reverse(out.begin(), out.end());
}

} // namespace zwbtr
