/*
 * Compares a name with a pattern as a whole, or by its two ends alone once the pattern has a "*".
 */
#include "core/package/name_matcher.h"

#include <algorithm>

#include "core/base/text.h"

namespace quarnel {

bool NameMatches(std::string_view name, std::string_view pattern) {
    const auto first = pattern.find('*');
    if (first == std::string_view::npos) return EqualsIgnoreCase(name, pattern);
    const std::string_view head = pattern.substr(0, first);
    const std::string_view tail = pattern.substr(pattern.rfind('*') + 1);
    // Cutting both sides to the shorter length lets short names match: "n" fits "*.bin", and an
    // empty name fits any pattern with "*".
    const std::size_t head_length = std::min(head.size(), name.size());
    const std::size_t tail_length = std::min(tail.size(), name.size());
    return EqualsIgnoreCase(name.substr(0, head_length), head.substr(0, head_length)) &&
           EqualsIgnoreCase(name.substr(name.size() - tail_length), tail.substr(tail.size() - tail_length));
}

}  // namespace quarnel
